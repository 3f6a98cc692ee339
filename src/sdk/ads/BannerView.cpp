/*
 * A handle on a State shared with the network, which registers it and serves its loads. The
 * changing flags are read and written here under the network's own mutex, since both sides use
 * them.
 */
#include "sdk/ads/BannerView.h"

#include "sdk/ads/AdNetwork.h"

namespace sdk {

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : state_(std::make_shared<State>()) {
    state_->unitId = std::move(unitId);
    state_->size = size;
    state_->position = position;
    // Comes last so that the network receives a state whose fields are already filled in.
    AdNetwork::Instance().RegisterBanner(state_);
}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest&) { AdNetwork::Instance().RequestBannerLoad(state_); }

void BannerView::Show() {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    // A destroyed view must not become visible again; Hide needs no such check because it only
    // clears the flag.
    if (!state_->destroyed) state_->visible = true;
}

void BannerView::Hide() {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    state_->visible = false;
}

// Repeating this is harmless, which matters because the destructor calls it even after an explicit
// Destroy.
void BannerView::Destroy() {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    state_->destroyed = true;
    state_->visible = false;
    state_->hasAd = false;
}

const std::string& BannerView::UnitId() const { return state_->unitId; }

AdSize BannerView::Size() const { return state_->size; }

AdPosition BannerView::Position() const { return state_->position; }

bool BannerView::IsVisible() const {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    return state_->visible;
}

bool BannerView::HasAd() const {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    return state_->hasAd;
}

bool BannerView::IsDestroyed() const {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    return state_->destroyed;
}

int BannerView::LoadRequests() const {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    return state_->loadRequests;
}

}  // namespace sdk
