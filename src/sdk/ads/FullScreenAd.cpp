/*
 * Passes the work of a full-screen ad to the single AdNetwork instance, whose mutex also guards
 * the ad's state and handler lists. Reading the state and adding handlers take that lock here,
 * while destroying and showing are handed to the network.
 */
#include "sdk/ads/FullScreenAd.h"

#include "sdk/ads/AdNetwork.h"

namespace sdk {

FullScreenAd::FullScreenAd(AdKind kind, std::string unitId)
    : kind_(kind), unitId_(std::move(unitId)) {}

FullScreenAd::~FullScreenAd() = default;

FullScreenAd::State FullScreenAd::CurrentState() const {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    return state_;
}

// A snapshot: the lock is already released when the caller acts on the answer.
bool FullScreenAd::CanShowAd() const { return CurrentState() == State::Ready; }

void FullScreenAd::Destroy() { AdNetwork::Instance().DestroyAd(*this); }

void FullScreenAd::AddFullScreenContentClosedHandler(std::function<void()> handler) {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    if (state_ != State::Destroyed && handler) closedHandlers_.push_back(std::move(handler));
}

void FullScreenAd::AddFullScreenContentFailedHandler(std::function<void(const AdError&)> handler) {
    std::lock_guard lock(AdNetwork::Instance().mutex_);
    if (state_ != State::Destroyed && handler) failedHandlers_.push_back(std::move(handler));
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the ad.
    AdNetwork::Instance().Show(shared_from_this(), std::move(onReward));
}

}  // namespace sdk
