/*
 * Plays levels through the game's own menus by feeding short scenario scripts to a runner, then
 * steps frames while the bus drives itself, and turns each ride into a printed line. RunAutopilot
 * checks the arguments, puts a ScratchStore in place before anything is written to the
 * preferences, and calls StartGame once. DriveLevel then takes one level at a time from the menu
 * to its end panel and back, since the next launch starts from the menu. The scripts share one log
 * stream, emptied before each run, and the object counts of a round gather in a list that is
 * cleared when the round ends.
 */
#include "AutopilotRun.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchStore.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "game/play/DemoMode.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelAutopilot.h"
#include "game/play/LevelData.h"
#include "game/play/RideKeeper.h"
#include "game/state/DataProvider.h"
#include "game/state/GameManager.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"

namespace app {

namespace {

// The catalogue's level count.
int LevelCount() { return static_cast<int>(DataProvider::GetCityLevelsDataList().size()); }

// Both prefixes end in a slash, so a panel's path is appended as it stands.
const std::string kMenu = "MainMenu/Canvas/";
const std::string kPlay = "GamePlay:PlayUI/";

// The defaults describe a ride that never began, so a level that fails to start is still printed
// and summed, with zeros. `completed` also turns false when the level was won but the way back to
// the menu failed.
struct LevelResult {
    int level = 0;
    bool completed = false;
    std::string result;  // "completed", "failed", "time up", or what went wrong
    double used = 0;
    int limit = 0;
    int pickUps = 0, pickPoints = 0;
    int reward = 0;
};

// Scene objects alive in every loaded scene, the persistent one included.
size_t CountObjects(engine::SceneObject* o) {
    // The object counts itself before its children, so one with two childless children gives 3.
    // The pointer must not be null.
    size_t n = 1;
    for (engine::SceneObject* c : o->Children()) n += CountObjects(c);
    return n;
}
size_t LiveObjects(engine::World& world) {
    size_t n = 0;
    for (engine::Scene* scene : world.LoadedScenes()) {
        for (engine::SceneObject* root : scene->Roots()) n += CountObjects(root);
    }
    return n;
}

// The second number in statm is the resident size in pages: 25600 pages of 4096 bytes make 100
// MiB. An unreadable file gives 0 instead of ending the run.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The live objects counted just after each scene load of a round, for the soak report.
std::vector<std::string> g_loads;

// Each entry is a label and a count. A level that runs through adds two, one on entering play and
// one on returning to the menu, so the same labels can be compared between rounds.
void NoteLoad(engine::World& world, const std::string& what) {
    g_loads.push_back(what + " " + std::to_string(LiveObjects(world)));
}

}  // namespace

// Runs a few script lines; false (with the runner's message in `why`) when one failed.
bool Script(scenario::Runner& runner, std::ostringstream& log, const std::string& text,
            std::string* why) {
    // Without this reset a failure would also carry the text of earlier scripts. The trailing
    // newlines are cut below because callers set the message inside a sentence of their own.
    log.str("");
    if (runner.RunText(text, "autopilot") == 0) return true;
    *why = log.str();
    while (!why->empty() && why->back() == '\n') why->pop_back();
    return false;
}

// A path that resolves to no object counts as not shown, so callers can poll for a panel before
// its scene is loaded.
bool Shown(scenario::Runner& runner, const std::string& path) {
    scenario::Runner::Resolved r = runner.Resolve(path);
    return r.object && r.object->Shown();
}

// False as well while there is no active scene.
bool InScene(engine::World& world, const std::string& name) {
    return world.ActiveScene() && world.ActiveScene()->Name() == name;
}

// From the menu to the level's play scene, through the showroom and level selection.
bool LaunchFromMenu(scenario::Runner& runner, std::ostringstream& log, int level, std::string* why,
                    double notBefore) {
    // Launched on a whole second of game time, so that a replay of the ride, whose way to the
    // menu may take a frame more or less, runs its level on the very same clock.
    const double second = std::max(std::floor(engine::Time::GameTime()) + 1, notBefore);
    // A clock at 12.3 gives a target of 13, and so does one at exactly 12.0; a `notBefore` of 20
    // raises it to 20. The wait's limit is the time left plus 5.
    runner.RunUntil([&] { return engine::Time::GameTime() >= second; },
                    second - engine::Time::GameTime() + 5);
    // Holds the chosen second itself, not the clock's reading after the wait, which may already
    // lie a little past it.
    RideKeeper::LaunchedAt = second;
    // The click is skipped when this panel is not up; the wait for the showroom below decides in
    // both cases.
    if (Shown(runner, kMenu + "MainMenuPanel") &&
        !Script(runner, log, "click " + kMenu + "MainMenuPanel/OnMainMenuPlayClick\n", why)) {
        return false;
    }
    if (!Script(runner, log, "wait-until shown " + kMenu + "VehicleSelectionPanel within 30\n",
                why)) {
        return false;
    }
    // The bus on the stand, or the nearest free one to its left.
    const std::string showroom = kMenu + "VehicleSelectionPanel/";
    // Three steps to the left at most, then the script below settles whether a bus can be taken.
    for (int i = 0; i < 3 && !Shown(runner, showroom + "PlayButtonOnVehicleSelection"); ++i) {
        if (!Script(runner, log, "click " + showroom + "OnVehicleSelectionLeftArrowButtonClicked\n",
                    why)) {
            return false;
        }
    }
    if (!Script(runner, log,
                "click " + showroom + "PlayButtonOnVehicleSelection\nexpect shown " + kMenu +
                    "LevelsPanel\n",
                why)) {
        return false;
    }
    // Levels count from 1 and the panel's entries from 0, so level 3 is Levels[2].
    const std::string wanted = kMenu + "LevelsPanel/Levels[" + std::to_string(level - 1) + "]";
    // The level count bounds the paging, so an entry that never appears cannot keep the loop
    // going; the "expect shown" below then reports it.
    for (int i = 0; i < LevelCount() && !Shown(runner, wanted); ++i) {
        if (!Script(runner, log,
                    "click " + kMenu + "LevelsPanel/OnLevelSelectionRightArrowButtonClicked\n",
                    why)) {
            return false;
        }
    }
    // The last line lets one frame run in the play scene before the caller looks for the level and
    // the bus.
    return Script(runner, log,
                  "expect shown " + wanted + "\nclick " + kMenu +
                      "LevelsPanel/PlayButtonOnLevelSelection\n"
                      "wait-until scene GamePlay within 60\nframes 1\n",
                  why);
}

bool StartGame(engine::World& world, scenario::Runner& runner, std::ostringstream& log,
               const std::vector<int>& levels, std::string* why) {
    world.LoadSceneNow(0);
    runner.MarkStarted();
    // A first start asks for consent: accepted, as a player would.
    const std::string accept = "PrivacyCheck/Canvas/PrivacyPanel/AcceptPrivacyAndProceed";
    // Either sight ends the wait, because the menu can come up without the consent panel when
    // consent is not asked for.
    runner.RunUntil([&] { return Shown(runner, accept) || InScene(world, "MainMenu"); }, 30);
    if (Shown(runner, accept)) Script(runner, log, "click " + accept + "\n", why);
    // This wait is the real test of the start: the result of the consent click above is not looked
    // at.
    if (!Script(runner, log, "wait-until scene MainMenu within 60\nframes 1\n", why)) {
        *why = "the menu never opened: " + *why;
        return false;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        *why = "the menu opened without the game state";
        return false;
    }
    // A test drive plays the levels it is asked for, unlocked or not.
    for (int id : levels) {
        // Ids start at 1 and the list at 0, so callers must pass ids from 1 to the list's size.
        // The reference matters, as the unlock has to reach the list itself and not a copy.
        LevelItem& item = gm->LevelsDataList[id - 1];
        if (item.IsLocked) {
            item.IsLocked = false;
            // The stored flag changes along with the live one, so that the two agree if the list
            // is read from the store again.
            engine::Prefs::SetInt(item.Name + "IsLocked", 0);
        }
    }
    engine::Prefs::Save();
    return true;
}

namespace {

// Expects the game in the menu. Each step that fails returns at once with what has been gathered
// so far and the reason in `result`.
LevelResult DriveLevel(scenario::Runner& runner, std::ostringstream& log, int level) {
    LevelResult res;
    res.level = level;
    std::string why;
    if (!LaunchFromMenu(runner, log, level, &why)) {
        res.result = "not started: " + why;
        return res;
    }
    NoteLoad(runner.World(), "GamePlay(" + std::to_string(level) + ")");
    GameManager* gm = GameManager::Instance();
    LevelData* data = LevelData::Instance();
    // The attach stands last, so it is tried only once the game state, the level and the bus's
    // Gameplay are all there.
    if (!gm || !data || !Gameplay::Instance() || !LevelAutopilot::AttachToActiveBus()) {
        res.result = "not started: no level or bus in play";
        return res;
    }
    res.limit = data->LevelTime;
    res.pickPoints = data->NumberOfProtestorsPickPoints;
    // The balance before the ride; the reward is the difference, so 500 before and 800 after is
    // printed as 300.
    const int coinsBefore = gm->Currency;
    const double start = engine::Time::GameTime();
    const double realStart = engine::Time::RealTime();
    // The guard runs on real time while `used` below is game time, so a game clock that stands
    // still cannot hold the loop forever. A level with a limit of 120 s is given up after 180 s.
    while (!gm->IsGameEnded && !runner.Quitting() &&
           engine::Time::RealTime() - realStart < res.limit + 60) {
        runner.Frames(1);
    }
    res.used = engine::Time::GameTime() - start;
    // Fetched again after the ride instead of keeping an earlier pointer; with no instance left,
    // the pick-ups stay 0.
    if (Gameplay* bus = Gameplay::Instance()) res.pickUps = bus->PickUps();
    if (!gm->IsGameEnded) {
        res.result = "stuck: the level never ended";
        return res;
    }
    // The game can be over before its panel is up, so frames go on until one of the three end
    // panels shows.
    bool ended = runner.RunUntil(
        [&] {
            return Shown(runner, kPlay + "LevelCompleteMainPanel") ||
                   Shown(runner, kPlay + "LevelFailPanel") || Shown(runner, kPlay + "TimeUpPanel");
        },
        30);
    if (!ended) {
        res.result = "no end panel after the level ended";
        return res;
    }
    if (Shown(runner, kPlay + "LevelCompleteMainPanel")) {
        res.completed = true;
        res.result = "completed";
        // Read before the panels are clicked away, so it holds only what has been credited up to
        // this moment.
        res.reward = gm->Currency - coinsBefore;
        const std::string panel = kPlay + "LevelCompleteMainPanel/";
        // The reward panel is closed first and only then is the next-level button behind it
        // clicked, which leads to the menu.
        if (!Script(runner, log,
                    "wait-until shown " + panel + "DoubleRewardPanel within 10\nclick " + panel +
                        "DoubleRewardPanel/OnCloseDoubleRewardPanel\nclick " + panel +
                        "LevelCompletePanel/OnNextLevel\n",
                    &why)) {
            res.result = "completed, but the way back to the menu failed: " + why;
            // Withdrawn so that Line prints the reason, which it does only for levels not
            // completed, and so that the exit status shows the failure.
            res.completed = false;
            return res;
        }
    } else {
        // Decides both the word in the report and the panel whose home button is clicked.
        const bool timeUp = Shown(runner, kPlay + "TimeUpPanel");
        res.result = timeUp ? "time up" : "failed";
        const std::string panel = timeUp ? "TimeUpPanel" : "LevelFailPanel";
        if (!Script(runner, log, "click " + kPlay + panel + "/OnHomeClick\n", &why)) {
            res.result += "; the home button failed: " + why;
            return res;
        }
    }
    // Both endings meet here. A level that was won counts only once the menu is back.
    if (!Script(runner, log, "wait-until scene MainMenu within 60\nframes 1\n", &why)) {
        res.result += "; no menu after the level: " + why;
        res.completed = false;
    } else {
        NoteLoad(runner.World(), "MainMenu");
    }
    return res;
}

// The figures go through a fixed buffer, but the reason is appended to the string afterwards, so a
// long script message is not cut off.
std::string Line(const LevelResult& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "level %2d  %-9s  time %6.1f s of %3d s  pick-ups %d/%d  reward %d", r.level,
                  r.completed ? "completed" : "FAILED", r.used, r.limit, r.pickUps, r.pickPoints,
                  r.reward);
    std::string line = buf;
    if (!r.completed) line += "  (" + r.result + ")";
    return line;
}

// An absent setting succeeds and leaves the caller's default in `out`. Text after the digits, as
// in "7x", and an empty value are refused, and a number too large for strtol comes back as its
// limit, which the range test catches.
bool ReadInt(const char* name, int lo, int hi, int* out, std::ostream& err) {
    auto v = engine::Settings::Get(name);
    if (!v) return true;
    char* end = nullptr;
    long n = std::strtol(v->c_str(), &end, 10);
    if (v->empty() || *end != '\0' || n < lo || n > hi) {
        err << "rallybus: --" << name << " must be a whole number from " << lo << " to " << hi
            << ", not \"" << *v << "\"\n";
        return false;
    }
    *out = static_cast<int>(n);
    return true;
}

}  // namespace

// All arguments are checked before the store or the game is touched, so status 2 means that
// nothing was started.
int RunAutopilot(engine::World& world, engine::HeadlessPlatform& platform, double step,
                 std::ostream& out, const std::atomic<int>* stopSignal) {
    int level = 1, repeat = 1;
    if (!ReadInt("level", 1, LevelCount(), &level, out) ||
        !ReadInt("repeat", 1, 100000, &repeat, out)) {
        return 2;
    }
    const bool all = engine::Settings::Has("all-levels");
    if (all && engine::Settings::Has("level")) {
        out << "rallybus: --level and --all-levels exclude each other\n";
        return 2;
    }
    const std::string traffic = engine::Settings::GetOr("traffic", "on");
    if (traffic != "on" && traffic != "off") {
        out << "rallybus: --traffic must be on or off, not \"" << traffic << "\"\n";
        return 2;
    }
    std::vector<int> levels;
    // With a single level both bounds are that level, so the list has one entry; with --all-levels
    // it runs from 1 to the catalogue's count.
    for (int id = all ? 1 : level; id <= (all ? LevelCount() : level); ++id) levels.push_back(id);

    DemoMode::Allowed = false;  // this run drives the game itself
    // The run's traffic, as the settings panel would store it.
    // A test drive: the player's progress and settings stay as they are.
    ScratchStore scratch;
    // Must come after the ScratchStore above, which lives until the function returns and so covers
    // every later write of the run.
    engine::Prefs::SetInt("Traffic", traffic == "on" ? 1 : 0);

    scenario::ScenarioRegistry registry;
    scenario::RegisterAllCommands(registry);
    std::ostringstream log;
    // One physics step a frame unless asked otherwise: quicker, and a ride recorded so replays
    // step for step whatever the frame's phase.
    if (!engine::Settings::Has("step")) step = 0.02;
    scenario::Runner runner(world, platform, step, registry, log);
    runner.StopOn(stopSignal);
    std::string why;
    if (!StartGame(world, runner, log, levels, &why)) {
        out << "autopilot: " << why << "\n";
        return 1;
    }

    int asked = 0, completed = 0;
    double used = 0;
    for (int round = 1; round <= repeat && !runner.Quitting(); ++round) {
        for (int id : levels) {
            if (runner.Quitting()) break;
            LevelResult r = DriveLevel(runner, log, id);
            ++asked;
            if (r.completed) ++completed;
            // Failed rides add their time too; one that never started adds 0.
            used += r.used;
            out << Line(r) << std::endl;
            if (!InScene(world, "MainMenu")) {
                out << "autopilot: stopped, the game is not back in the menu\n";
                break;
            }
        }
        // A single round has nothing to be compared with, so the memory report is left out.
        if (repeat > 1) {
            // The soak's report: growth from round to round shows here.
            char line[96];
            std::snprintf(line, sizeof line,
                          "round %d: resident memory %.1f MiB; live objects:", round,
                          ResidentMiB());
            out << line;
            for (const std::string& l : g_loads) out << " " << l;
            out << std::endl;
        }
        // Emptied after each round, so that a report lists only the loads of its own.
        g_loads.clear();
    }
    char buf[160];
    // The total is what was asked for, not what was played: 15 levels repeated twice make 30. A
    // run stopped early therefore ends with status 1.
    std::snprintf(buf, sizeof buf,
                  "autopilot: %d of %zu levels completed in time (traffic %s, %.0f s of game time)",
                  completed, levels.size() * repeat, traffic.c_str(), used);
    out << buf << std::endl;
    return completed == static_cast<int>(levels.size()) * repeat ? 0 : 1;
}

}  // namespace app
