// The game's one persistent reporter of analytics events and crash-report keys. It starts the
// analytics service, and every report is dropped silently until the service has said it is ready.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/analytics/AnalyticsApp.h"
#include "sdk/analytics/DependencyCheck.h"

class AnalyticsManager : public engine::Component {
  public:
    // Stored when the service is ready; not used further.
    sdk::AnalyticsApp* app = nullptr;
    // Set by the dependency check's worker after the set-up (release), read by every report
    // first (acquire), so a report that sees true also sees the finished set-up.
    std::atomic<bool> IsReadyToUse{false};

    // The registered reporter; creates one on an object of its own when none exists.
    static AnalyticsManager* Instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartLevel(int levelno);
    void CompleteLevel(int levelno);
    void FailLevel(int levelno);
    void FailLevelOnTime(int levelno);
    void VehicleUnlockWithCoins(const std::string& vehiclename);
    void VehicleTry(const std::string& vehiclename);
    void RewardedAdWatchedFor(const std::string& rewardfor);
    void SetCustomKey(const std::string& keyname, const std::string& keymessage);

    // The prefix followed by the level number written with at least two digits ("00").
    static std::string LevelEventName(std::string_view prefix, int levelno);

  private:
    void Report(const std::string& name);

    // Last member: destroyed first, so a late answer never writes into a dead reporter.
    sdk::DependencyCheck check_;
};
