// A small tappable promotion picture (icon or rectangle) showing one entry of its section of
// the feed. Banners of one kind on screen together show different entries while the section has
// enough: each reserves its entry's index in a list shared by the class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/files/XmlDocument.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

enum class BannerAdType { Icon = 0, Rect = 1 };

class CPBannerAd : public engine::Component {
  public:
    // From the scene set-up.
    BannerAdType bannerAdType = BannerAdType::Icon;
    engine::Ref<engine::Button> MyAdBtn;

    static std::vector<std::int32_t> bannerIconAdsCurrentlyShowing;
    static std::vector<std::int32_t> bannerRectAdsCurrentlyShowing;

    void Start() override;
    void OnDisable() override;

    engine::Co CheckForBannerIconAdCo();
    engine::Co CheckForBannerRectAdCo();
    void SetupAd(engine::XmlNode currentAdShowingNode);
    engine::Co DownloadBannerAdImageCo(std::string adimagelink);
    void OnAdClick();
    void RemoveBannerFromList();

    bool Showing() const { return IsAdShowing; }

  private:
    engine::Co CheckForBannerAdCo(BannerAdType kind);

    engine::Ref<engine::SceneObject> AdBtnObj;
    engine::Ref<engine::Image> AdImage;
    std::string AdStoreLink;
    bool IsAdShowing = false;
    std::int32_t bannerIconAdSelectedToShow = 0;
    std::int32_t bannerRectAdSelectedToShow = 0;
};
