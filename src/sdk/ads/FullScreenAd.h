// A loaded full-screen ad of the simulated network: shown once, then spent.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ads/AdTypes.h"

namespace sdk {

class AdNetwork;

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
  public:
    enum class State { Ready, Showing, Spent, Destroyed };

    // Made by the kinds' Load; an ad made directly is ready but was never served.
    FullScreenAd(AdKind kind, std::string unitId);
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdKind Kind() const { return kind_; }
    const std::string& UnitId() const { return unitId_; }
    State CurrentState() const;
    bool CanShowAd() const;

    // Frees the ad: no more events; an ad on screen leaves it at once.
    void Destroy();

    void AddFullScreenContentClosedHandler(std::function<void()> handler);
    void AddFullScreenContentFailedHandler(std::function<void(const AdError&)> handler);

  protected:
    // Rewarded kinds pass their reward-earned callback; the interstitial passes none.
    void ShowAd(std::function<void(const Reward&)> onReward);

  private:
    friend class AdNetwork;
    const AdKind kind_;
    const std::string unitId_;
    // Guarded by the network's lock.
    State state_ = State::Ready;
    std::uint64_t showToken_ = 0;
    std::function<void(const Reward&)> onReward_;
    std::vector<std::function<void()>> closedHandlers_;
    std::vector<std::function<void(const AdError&)>> failedHandlers_;
};

}  // namespace sdk
