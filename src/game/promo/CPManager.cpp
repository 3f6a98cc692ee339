/*
 * Downloads and filters the feed, then serves its sections to the banners and one prepared entry
 * to the overlay. Awake settles which instance lives and builds the feed's link, Start schedules
 * the load, and the load raises the section flags that banners poll. The parsed document stays in
 * CpAdsXml, and the sections are looked up in it again on each request.
 */
#include "game/promo/CPManager.h"

#include "engine/core/Application.h"
#include "engine/core/Instances.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/store/Settings.h"
#include "engine/web/WebRequest.h"
#include "game/ads/AdsManager.h"
#include "game/promo/CPFeedFilter.h"

namespace {
std::string ServerBase() {
    std::string base = engine::Settings::GetOr(CPManager::kServerSetting, "");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}
}  // namespace

CPManager* CPManager::Instance() {
    if (CPManager* live = engine::FindInstance<CPManager>()) return live;
    if (!engine::World::HasCurrent()) return nullptr;
    engine::SceneObject* host = engine::SceneObject::Create("CPManager");
    return host->AddComponent<CPManager>();
}

void CPManager::Awake() {
    // A second manager destroys its whole object at once and sets up nothing.
    if (!engine::ClaimInstance(this)) {
        engine::DestroyImmediate(Owner());
        return;
    }
    engine::DontDestroyOnLoad(Owner());
    const std::string base = ServerBase();
    CpAdsXmlFileLink = base.empty() ? std::string() : base + kFeedPath;
}

void CPManager::OnDestroy() { engine::ForgetInstance(this); }

void CPManager::Start() {
    Invoke("AutoInitializeCrossPromotion", 3, [this] { AutoInitializeCrossPromotion(); });
}

void CPManager::AutoInitializeCrossPromotion() {
    if (AdsManager::Instance()->GetRemoveAdsStatus()) return;
    // No server configured: hidden, as when the network is down.
    if (CpAdsXmlFileLink.empty()) return;
    // Created before the sequence starts, because the sequence uses the document without checking
    // for it.
    CpAdsXml = std::make_unique<engine::XmlDocument>();
    StartSequence(LoadCpAdsXmlCo());
}

engine::Co CPManager::LoadCpAdsXmlCo() {
    auto request = engine::WebRequest::Get(CpAdsXmlFileLink);
    co_await request->SendWebRequest();
    // Any failure on the way ends the load with the flags still down and no retry, so waiting
    // banners stay hidden.
    if (request->Result() != engine::WebResult::Success) co_return;
    if (!CpAdsXml->LoadXml(request->Text())) co_return;
    engine::XmlNode root = CpAdsXml->DocumentElement();
    if (!root.HasChildNodes()) co_return;
    if (auto s = root.SelectSingleNode("bannericonads"))
        IsBannerIconAdsNodeReady = FilterAndSetupAdNode(s);
    if (auto s = root.SelectSingleNode("bannerrectads"))
        IsBannerRectAdsNodeReady = FilterAndSetupAdNode(s);
    if (auto s = root.SelectSingleNode("interstitialads"))
        IsInterstitialAdsNodeReady = FilterAndSetupAdNode(s);
    // Prepares the first entry unasked; later ones are requested by the overlay after a click or a
    // close.
    if (IsInterstitialAdsNodeReady) LoadInterstitialAd();
}

bool CPManager::FilterAndSetupAdNode(engine::XmlNode section) {
    return CPFeedFilter::FilterSection(section, engine::Application::Identifier());
}

engine::XmlNode CPManager::Section(const char* name) const {
    if (!CpAdsXml) return {};
    return CpAdsXml->DocumentElement().SelectSingleNode(name);
}

engine::XmlNode CPManager::GetBannerIconAdsParentNode() const { return Section("bannericonads"); }
engine::XmlNode CPManager::GetBannerRectAdsParentNode() const { return Section("bannerrectads"); }

void CPManager::LoadInterstitialAd() {
    // Lowered before anything else, so that a caller can start waiting for the new picture right
    // after this call.
    IsInterstitialAdReadyToDisplay = false;
    // Only meaningful once the section holds an entry; a call before that is ignored rather
    // than reading past the end.
    std::vector<engine::XmlNode> entries = Section("interstitialads").ChildNodes();
    if (entries.empty()) return;
    const int pick = engine::Random::Range(0, static_cast<int>(entries.size()));
    engine::XmlNode entry = entries[static_cast<size_t>(pick)];
    // The link is ahead of the picture until the download ends. Readers should wait for
    // IsInterstitialAdReady() to get a matching pair.
    InterstitialAdStoreLink = entry.SelectSingleNode("storelink").InnerText();
    // An older download still running would otherwise show its picture with this entry's link.
    StopSequence(interstitialDownload_);
    interstitialDownload_ = StartSequence(
        DownloadInterstitialAdImageCo(entry.SelectSingleNode("imagelink").InnerText()));
}

engine::Co CPManager::DownloadInterstitialAdImageCo(std::string imagelink) {
    auto request = engine::WebRequest::GetTexture(std::move(imagelink));
    co_await request->SendWebRequest();
    if (request->Result() == engine::WebResult::Success) {
        InterstitialAdTexture.reset();
        InterstitialAdTexture = request->GetTexture();
        // The flag goes up only with a texture in hand. After a failed download it stays down
        // until a later LoadInterstitialAd succeeds.
        if (InterstitialAdTexture) IsInterstitialAdReadyToDisplay = true;
    }
}
