/*
 * Sends events through Report, which passes them to the analytics service only once IsReadyToUse
 * is true. Instance finds or creates the single component, Awake claims the registration and keeps
 * the object across scene loads, and Start launches the dependency check whose answer sets the
 * flag. Until that answer comes, and for the whole run if it is negative, events and crash keys
 * are lost.
 */
#include "game/analytics/AnalyticsManager.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Instances.h"
#include "engine/core/SceneObject.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/CrashReporter.h"

AnalyticsManager* AnalyticsManager::Instance() {
    if (AnalyticsManager* registered = engine::FindInstance<AnalyticsManager>()) return registered;
    // With no world there is nowhere to put the object, so callers must be ready for nullptr.
    if (!engine::World::HasCurrent()) return nullptr;
    engine::SceneObject* holder = engine::SceneObject::Create("AnalyticsManager");
    AnalyticsManager* created = holder->AddComponent<AnalyticsManager>();
    engine::SetInstance(created);
    return engine::FindInstance<AnalyticsManager>();
}

void AnalyticsManager::Awake() {
    // The accessor registers its object before the creation step runs when a scene is being
    // built; that one is no duplicate.
    if (!engine::ClaimInstance(this)) {
        // A second reporter takes its whole object with it and skips DontDestroyOnLoad, leaving
        // the registered one in place.
        engine::DestroyImmediate(Owner());
        return;
    }
    engine::DontDestroyOnLoad(Owner());
}

void AnalyticsManager::Start() {
    // The answer may arrive on a worker thread; only `app`, the service's switches and the flag
    // are touched there.
    check_ = sdk::Analytics::CheckDependencies([this](sdk::DependencyState state) {
        if (state == sdk::DependencyState::Available) {
            app = sdk::Analytics::DefaultApp();
            sdk::Analytics::SetCollectionEnabled(true);
            sdk::CrashReporter::SetFatalOnUncaught(true);
            IsReadyToUse.store(true, std::memory_order_release);
        } else {
            // No second attempt during the run.
            IsReadyToUse.store(false, std::memory_order_release);
        }
    });
}

// The check's callback captures `this`, so it is cancelled before the reporter goes away.
void AnalyticsManager::OnDestroy() { check_.Cancel(); }

// The sign is written apart from the padded digits: 7 gives "startlevel07", 123 gives
// "startlevel123" and -3 gives "startlevel-03".
std::string AnalyticsManager::LevelEventName(std::string_view prefix, int levelno) {
    char digits[16];
    long n = levelno;
    std::snprintf(digits, sizeof digits, "%s%02ld", n < 0 ? "-" : "", std::labs(n));
    std::string name(prefix);
    name += digits;
    return name;
}

void AnalyticsManager::Report(const std::string& name) {
    if (!IsReadyToUse.load(std::memory_order_acquire)) return;  // dropped, not queued
    sdk::Analytics::LogEvent(name);
}

void AnalyticsManager::StartLevel(int levelno) { Report(LevelEventName("startlevel", levelno)); }
void AnalyticsManager::CompleteLevel(int levelno) {
    Report(LevelEventName("completelevel", levelno));
}
void AnalyticsManager::FailLevel(int levelno) { Report(LevelEventName("faillevel", levelno)); }
void AnalyticsManager::FailLevelOnTime(int levelno) {
    Report(LevelEventName("failontimelevel", levelno));
}

void AnalyticsManager::VehicleUnlockWithCoins(const std::string& vehiclename) {
    Report("vehicle_unlock_with_coins" + vehiclename);
}

void AnalyticsManager::VehicleTry(const std::string& vehiclename) {
    Report("vehicle_try_on_ad" + vehiclename);
}

void AnalyticsManager::RewardedAdWatchedFor(const std::string& rewardfor) {
    Report("rewarded_for_" + rewardfor);
}

void AnalyticsManager::SetCustomKey(const std::string& keyname, const std::string& keymessage) {
    // A key set too early is not kept for later; the caller would have to set it again.
    if (!IsReadyToUse.load(std::memory_order_acquire)) return;
    sdk::CrashReporter::SetCustomKey(keyname, keymessage);
}
