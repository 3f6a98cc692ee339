// The single owner of the promotion feed for the whole run: three seconds of game time after it
// starts it downloads the feed once from the promotion server's address, filters it, raises one
// flag per section, and keeps one interstitial entry (its picture and store link) prepared.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/files/XmlDocument.h"
#include "engine/render/Texture.h"
#include "engine/time/Sequence.h"

class CPManager : public engine::Component {
  public:
    static constexpr const char* kFeedPath = "/cp/xmls/googlecpads.xml";
    static constexpr const char* kTestingFeedPath = "/cp/xmls/cpadstesting.xml";
    // The setting that holds the server's base address; with none the feature stays hidden.
    static constexpr const char* kServerSetting = "promo-server";

    // The live manager; creates one on an object of its own ("CPManager") when none exists.
    static CPManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    bool BannerIconAdsNodeStatus() const { return IsBannerIconAdsNodeReady; }
    engine::XmlNode GetBannerIconAdsParentNode() const;
    bool BannerRectAdsNodeStatus() const { return IsBannerRectAdsNodeReady; }
    engine::XmlNode GetBannerRectAdsParentNode() const;
    bool InterstitialAdsNodeStatus() const { return IsInterstitialAdsNodeReady; }

    // Chooses a new interstitial entry at random and starts downloading its picture.
    void LoadInterstitialAd();
    bool IsInterstitialAdReady() const { return IsInterstitialAdReadyToDisplay; }
    std::shared_ptr<const engine::Texture> GetInterstitialAdImage() const {
        return InterstitialAdTexture;
    }
    const std::string& GetInterstitialAdStoreLink() const { return InterstitialAdStoreLink; }

  private:
    void AutoInitializeCrossPromotion();
    engine::Co LoadCpAdsXmlCo();
    bool FilterAndSetupAdNode(engine::XmlNode section);
    engine::Co DownloadInterstitialAdImageCo(std::string imagelink);
    engine::XmlNode Section(const char* name) const;

    std::string CpAdsXmlFileLink;
    std::unique_ptr<engine::XmlDocument> CpAdsXml;
    bool IsBannerIconAdsNodeReady = false;
    bool IsBannerRectAdsNodeReady = false;
    bool IsInterstitialAdsNodeReady = false;
    bool IsInterstitialAdReadyToDisplay = false;
    std::shared_ptr<const engine::Texture> InterstitialAdTexture;
    std::string InterstitialAdStoreLink;
    engine::SequenceHandle interstitialDownload_;
};
