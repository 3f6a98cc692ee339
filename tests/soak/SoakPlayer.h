// A random player for the headless game: every frame it lists the controls a player could reach,
// now and then presses one, drags a slider or drives, and shakes the ad network and the device's
// network; after every frame it checks what must always hold. Every input goes through the
// scenario runner as a script line, so the lines it wrote are a replay of the run.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdTypes.h"

namespace scenario {
class Runner;
}

namespace soak {

struct SoakOptions {
    std::uint64_t seed = 1;
    double seconds = 120;  // of the frame clock's real time (simulated, not wall time)
    std::string replayOut;
    // Test-only breakage the checks must catch: "ads-never-end" makes every full-screen ad last
    // a day, "negative-balance" starts with a stored balance below zero.
    std::string fault;
    bool verbose = false;
};

// A control a player could press or drag now: shown, interactable, not covered.
struct Reachable {
    engine::SceneObject* object = nullptr;
    bool slider = false;
};

class SoakPlayer {
  public:
    SoakPlayer(scenario::Runner& runner, SoakOptions options, std::ostream& out);
    ~SoakPlayer();

    // 0 when every check held for the whole run, 1 when one failed (replay written).
    int Run();

    // The buttons and sliders of every shown canvas that a pointer would reach (1280x720).
    static std::vector<Reachable> ListReachable();
    // A path the runner resolves to exactly `object`, or "" when none does.
    static std::string PathOf(scenario::Runner& runner, engine::SceneObject* object);

    // For the sanitizer's last words: the invariant line and the replay so far.
    void ReportDeath(const char* what);

  private:
    bool Do(const std::string& line);
    void Frame();
    void FlushFrames();
    void Write(const std::string& line);
    bool Check();
    void Act();
    void Chaos();
    bool Fail(const std::string& invariant, const std::string& detail);
    double Uniform(double lo, double hi);
    bool Chance(double p);
    double RealNow() const;
    double GameNow() const;
    std::string Where() const;
    // Expectations of what is on screen now, for the end of a replay.
    std::vector<std::string> StateLines() const;

    struct RewardCheck {
        std::string tag;
        int coinsBefore = 0;
        int expectedGain = 0;
        bool vehicle = false;  // a lent bus: the selected one must be unlocked
        int framesLeft = 0;
        double at = 0;
    };
    void OnScreenEvent(sdk::AdKind kind, sdk::AdNetwork::ScreenEvent event);
    bool CheckAdsEnd();

    scenario::Runner& runner_;
    SoakOptions options_;
    std::ostream& out_;
    std::mt19937_64 rng_;
    std::ofstream replay_;
    std::vector<std::string> pendingReplay_;
    int pendingFrames_ = 0;
    std::uint64_t frame_ = 0;
    bool failed_ = false;

    double nextActionAt_ = 0;
    double nextChaosAt_ = 0;
    double netOnAt_ = -1;     // when the network comes back, while it is off
    double parkedUntil_ = 0;  // no driving while a stop's gauge fills
    bool workerDelivery_ = false;
    double stuckReal_ = 0;
    double stuckGame_ = 0;
    double lastReal_ = 0;
    double lastGame_ = 0;
    std::vector<RewardCheck> rewardChecks_;
    // The full-screen ad the network started and has not yet ended.
    struct OnScreen {
        sdk::AdKind kind;
        double length;
        double shownAt;
        std::string tag;
    };
    std::optional<OnScreen> adOnScreen_;
    std::string droppedNote_;  // an interstitial dropped from the screen, for the freeze it causes
    std::uint64_t clicks_ = 0;
    engine::Ref<engine::SceneObject> lastClicked_;
    std::map<std::string, int> pressed_;
    std::uint64_t rewardsChecked_ = 0;
    std::vector<std::string> seenScreens_;
};

// Tells the running player (if any) that the process is dying, e.g. on a sanitizer report.
void ReportDeathOfCurrent(const char* what);

}  // namespace soak
