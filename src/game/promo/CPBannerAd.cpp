/*
 * Puts one randomly chosen feed entry on a button that starts hidden. Control runs through a chain
 * of sequences: wait until the manager has filtered the section, pick an index that no other
 * banner of the kind holds, reserve it, download the picture, and only then show the button. The
 * two static lists are the state that banners share; an index goes in at the choice and comes out
 * after a failed download or when a showing banner is disabled.
 */
#include "game/promo/CPBannerAd.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "engine/web/WebRequest.h"
#include "game/ads/AdsManager.h"
#include "game/promo/CPManager.h"

std::vector<std::int32_t> CPBannerAd::bannerIconAdsCurrentlyShowing;
std::vector<std::int32_t> CPBannerAd::bannerRectAdsCurrentlyShowing;

void CPBannerAd::Start() {
    engine::Button* button = MyAdBtn.Get();
    if (!button) return;
    engine::Image* image = button->Owner()->GetComponent<engine::Image>();
    if (!image) return;
    AdImage = image;
    AdBtnObj = button->Owner();
    AdBtnObj->SetActive(false);
    if (AdsManager::Instance()->GetRemoveAdsStatus()) {
        engine::Destroy(AdBtnObj.Get());
        engine::Destroy(Owner());
        return;
    }
    StartSequence(bannerAdType == BannerAdType::Rect ? CheckForBannerRectAdCo()
                                                     : CheckForBannerIconAdCo());
}

engine::Co CPBannerAd::CheckForBannerIconAdCo() { return CheckForBannerAdCo(BannerAdType::Icon); }
engine::Co CPBannerAd::CheckForBannerRectAdCo() { return CheckForBannerAdCo(BannerAdType::Rect); }

engine::Co CPBannerAd::CheckForBannerAdCo(BannerAdType kind) {
    const bool icon = kind == BannerAdType::Icon;
    // Instance() creates the manager when there is none, so a waiting banner is enough to bring it
    // up. While the section's flag stays down, the banner just stays hidden.
    co_await engine::WaitUntil{[icon] {
        CPManager* m = CPManager::Instance();
        return icon ? m->BannerIconAdsNodeStatus() : m->BannerRectAdsNodeStatus();
    }};
    CPManager* manager = CPManager::Instance();
    std::vector<engine::XmlNode> entries = icon
                                               ? manager->GetBannerIconAdsParentNode().ChildNodes()
                                               : manager->GetBannerRectAdsParentNode().ChildNodes();
    std::vector<std::int32_t>& reserved =
        icon ? bannerIconAdsCurrentlyShowing : bannerRectAdsCurrentlyShowing;
    std::vector<std::int32_t> candidates;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(entries.size()); ++i) {
        if (std::find(reserved.begin(), reserved.end(), i) == reserved.end())
            candidates.push_back(i);
    }
    // Other banners hold every entry: this one stays hidden and does not look again.
    if (candidates.empty()) co_return;
    // The draw is a position among the free indices, not an entry index. With four entries and
    // index 1 reserved, the candidates are 0, 2, 3, and position 1 gives entry 2.
    const int pos = engine::Random::Range(0, static_cast<int>(candidates.size()));
    const std::int32_t chosen = candidates[static_cast<size_t>(pos)];
    (icon ? bannerIconAdSelectedToShow : bannerRectAdSelectedToShow) = chosen;
    // Nothing suspends between the search for free indices and this line, so two banners cannot
    // choose the same entry.
    reserved.push_back(chosen);
    SetupAd(entries[static_cast<size_t>(chosen)]);
}

void CPBannerAd::SetupAd(engine::XmlNode currentAdShowingNode) {
    AdStoreLink = currentAdShowingNode.SelectSingleNode("storelink").InnerText();
    StartSequence(
        DownloadBannerAdImageCo(currentAdShowingNode.SelectSingleNode("imagelink").InnerText()));
}

engine::Co CPBannerAd::DownloadBannerAdImageCo(std::string adimagelink) {
    auto request = engine::WebRequest::GetTexture(std::move(adimagelink));
    co_await request->SendWebRequest();
    switch (request->Result()) {
        case engine::WebResult::Success: {
            std::shared_ptr<const engine::Texture> texture = request->GetTexture();
            if (!texture) break;
            if (engine::Image* image = AdImage.Get()) {
                image->picture =
                    engine::Sprite::Create(texture, 0, 0, static_cast<float>(texture->width),
                                           static_cast<float>(texture->height), {0.5f, 0.5f});
            }
            // The listener looks the banner up at each tap instead of keeping a bare pointer, so a
            // tap after the banner is gone does nothing.
            engine::Ref<CPBannerAd> self(this);
            if (engine::Button* button = MyAdBtn.Get()) {
                button->AddListener([self] {
                    if (CPBannerAd* banner = self.Get()) banner->OnAdClick();
                });
            }
            if (AdBtnObj) AdBtnObj->SetActive(true);
            IsAdShowing = true;
            break;
        }
        case engine::WebResult::ConnectionError:
        case engine::WebResult::ProtocolError:
        case engine::WebResult::DataProcessingError:
            // Frees the entry for a banner that chooses later; this one does not try another.
            RemoveBannerFromList();
            break;
        case engine::WebResult::InProgress:
            break;
    }
}

void CPBannerAd::OnAdClick() {
    engine::Application::OpenUrl(AdStoreLink);
    if (AdBtnObj) AdBtnObj->SetActive(false);
    Owner()->SetActive(false);
}

void CPBannerAd::OnDisable() {
    // A banner that has not chosen yet still has the default index 0. Without the flag, disabling
    // it would release entry 0 while another banner may be showing it.
    if (IsAdShowing) RemoveBannerFromList();
}

void CPBannerAd::RemoveBannerFromList() {
    std::vector<std::int32_t>& list = bannerAdType == BannerAdType::Rect
                                          ? bannerRectAdsCurrentlyShowing
                                          : bannerIconAdsCurrentlyShowing;
    const std::int32_t index = bannerAdType == BannerAdType::Rect ? bannerRectAdSelectedToShow
                                                                  : bannerIconAdSelectedToShow;
    // An index that is not in the list is ignored.
    auto it = std::find(list.begin(), list.end(), index);
    if (it != list.end()) list.erase(it);
}
