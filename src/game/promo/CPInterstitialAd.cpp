/*
 * Runs the overlay in a cycle: hide everything, wait for the manager's picture, copy its link and
 * picture, and show them on request. A click or an accepted close hides the parts again, asks the
 * manager for another entry and restarts the wait. IsAdLoaded tells callers that a picture is
 * waiting, and IsAdCloseableNow decides whether the close button acts.
 */
#include "game/promo/CPInterstitialAd.h"

#include <charconv>

#include "engine/core/Application.h"
#include "engine/render/Texture.h"
#include "game/ads/AdsManager.h"
#include "game/promo/CPManager.h"

namespace {
void SetShown(const engine::Ref<engine::SceneObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

std::string CPInterstitialAd::CountdownLabel(float remaining) {
    char buf[32];
    // Writes the shortest text that reads back as the same float, without a terminating zero, so
    // the string ends at r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, remaining);
    return std::string(buf, r.ptr);
}

void CPInterstitialAd::Start() {
    if (AdsManager::Instance()->GetRemoveAdsStatus()) {
        Owner()->SetActive(false);
        return;
    }
    engine::Ref<CPInterstitialAd> self(this);
    if (AdCloseBtn)
        AdCloseBtn->AddListener([self] {
            if (CPInterstitialAd* v = self.Get()) v->OnAdClose();
        });
    if (AdBtn)
        AdBtn->AddListener([self] {
            if (CPInterstitialAd* v = self.Get()) v->OnAdClick();
        });
    BeforeAdLoadSetup();
    StartSequence(CheckForInterstitialAdCo());
}

void CPInterstitialAd::BeforeAdLoadSetup() {
    if (BgImage) BgImage->SetEnabled(false);
    SetShown(AdHolder, false);
    SetShown(CloseIcon, false);
    SetShown(CountdownText, false);
    IsAdCloseableNow = false;
    IsAdLoaded = false;
}

engine::Co CPInterstitialAd::CheckForInterstitialAdCo() {
    co_await engine::WaitUntil{[] { return CPManager::Instance()->IsInterstitialAdReady(); }};
    CPManager* manager = CPManager::Instance();
    // The link is copied, so a click opens the entry on display even after the manager has chosen
    // another.
    AdStoreLink = manager->GetInterstitialAdStoreLink();
    std::shared_ptr<const engine::Texture> texture = manager->GetInterstitialAdImage();
    if (!texture) co_return;
    if (AdImage) {
        AdImage->picture =
            engine::Sprite::Create(texture, 0, 0, static_cast<float>(texture->width),
                                   static_cast<float>(texture->height), {0.5f, 0.5f});
    }
    IsAdLoaded = true;
}

bool CPInterstitialAd::CanShowAd() const {
    return !AdsManager::Instance()->GetRemoveAdsStatus() && IsAdLoaded;
}

void CPInterstitialAd::ShowAd() {
    if (AdsManager::Instance()->GetRemoveAdsStatus()) return;
    if (UseCountdownToCloseAd) {
        CountdownCoObj = StartSequence(CountdownCo());
    } else {
        IsAdCloseableNow = true;
        SetShown(CloseIcon, true);
    }
    if (BgImage) BgImage->SetEnabled(true);
    SetShown(AdHolder, true);
    // The loaded picture is now used up: CanShowAd stays false until the next one has arrived.
    IsAdLoaded = false;
}

engine::Co CPInterstitialAd::CountdownCo() {
    SetShown(CountdownText, true);
    engine::Text* text = CountdownText ? CountdownText->GetComponent<engine::Text>() : nullptr;
    float remaining = CountdownTime;
    // The value is shown before each wait, and a fraction costs a full second: 2.5 shows 2.5, 1.5
    // and 0.5, and closing is allowed after three seconds.
    while (remaining > 0) {
        if (text) text->text = CountdownLabel(remaining);
        remaining -= 1;
        co_await engine::WaitRealSeconds{1};
    }
    IsAdCloseableNow = true;
    SetShown(CloseIcon, true);
    SetShown(CountdownText, false);
    CountdownCoObj = {};
}

void CPInterstitialAd::OnAdClick() {
    // A click may come in mid-count. Left running, the count-down would later bring the close icon
    // back over the hidden overlay.
    if (CountdownCoObj) {
        StopSequence(CountdownCoObj);
        CountdownCoObj = {};
    }
    BeforeAdLoadSetup();
    engine::Application::OpenUrl(AdStoreLink);
    // Must come before the wait is started: it lowers the manager's ready flag, without which the
    // wait would end at once with the old picture.
    CPManager::Instance()->LoadInterstitialAd();
    StartSequence(CheckForInterstitialAdCo());
}

void CPInterstitialAd::OnAdClose() {
    // No count-down needs stopping here, since this flag is raised at its end or when none is
    // used.
    if (!IsAdCloseableNow) return;
    BeforeAdLoadSetup();
    CPManager::Instance()->LoadInterstitialAd();
    StartSequence(CheckForInterstitialAdCo());
}
