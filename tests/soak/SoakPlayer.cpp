/*
 * Plays the game at random from a seed and stops at the first broken rule. Run loops over four
 * steps: it may change ad or network conditions, may give one player input, advances one frame,
 * then checks the state. Every input passes through Do as a line of scenario script, written to
 * the replay before it runs, so the replay holds the same inputs and frame counts in the same
 * order. The ad network reports screen events to the player between checks, and those events set
 * up the reward and dropped-ad checks. A failure sets failed_, which ends the loop and keeps the
 * replay file.
 */
#include "SoakPlayer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardReceivers.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelData.h"
#include "game/state/GameManager.h"
#include "game/state/GameUtils.h"
#include "packages/vehicle/VehicleController.h"
#include "scenario/Runner.h"
#include "sdk/ads/AdNetwork.h"

namespace soak {

namespace {

// Layout size used to decide which controls are covered; a different size can change what the
// player finds and so the whole run for a seed.
constexpr float kScreenWidth = 1280;
constexpr float kScreenHeight = 720;
constexpr double kMaxWithoutWayOut = 30;  // seconds of game or real time
constexpr int kRewardFrames = 5;          // a reward shows within this many frames
constexpr int kFreeCoins = 300;
constexpr int kFramesPerLine = 60;  // replay lines stay short and a crash loses little

// Keeps four significant digits, so 12.3456 becomes 12.35. Script lines are rounded before they
// run, so the run and its replay use the same value.
std::string Number(double v) {
    std::ostringstream o;
    o << std::setprecision(4) << v;
    return o.str();
}

// How much a player goes for a button. The aim is depth: into levels, the showroom, the ads'
// offers and the level-end panels, rather than in and out of one screen.
double WeightOf(const std::string& name) {
    // Names are compared whole, so renaming a button in a scene silently drops it to the default
    // weight of 1.
    static const char* const kDeep[] = {
        "OnMainMenuPlayClick",
        "PlayButtonOnVehicleSelection",
        "PlayButtonOnLevelSelection",
        "OnFreeCoinsBtnClick",
        "OnFreeCoinsYesNoBtnClick(Yes)",
        "OnTryVehicleClick",
        "OnBuyVehicleButtonClicked",
        "OnDoubleRewardClick",
        "OnPauseClick",
        "OnResumeClick",
        "OnNextLevel",
        "OnCloseDoubleRewardPanel",
        "OnVehicleSelectionRightArrowButtonClicked",
        "OnVehicleSelectionLeftArrowButtonClicked",
    };
    static const char* const kRare[] = {
        "OnHomeClick", "OnExitButtonClick", "MoreGames",
        "RateUs",      "OnPrivacyClick",    "OnSkipRewardedInterBtnClick",
    };
    // Quitting ends the run: the player never takes it.
    if (name == "YesButtonOnExit") return 0;
    for (const char* d : kDeep)
        if (name == d) return 6;
    if (name == "OnLevelSelectionLeftArrowButtonClicked" ||
        name == "OnLevelSelectionRightArrowButtonClicked")
        return 3;  // other levels than the first
    for (const char* r : kRare)
        if (name == r) return 0.3;
    // rfind with position 0 is a prefix test, so names with a suffix after OnBackClick match as
    // well.
    if (name.rfind("OnBackClick", 0) == 0) return 0.5;
    if (name.rfind("DashboardButton", 0) == 0) return 0.3;
    if (name == "OnReplay") return 1.5;
    return 1;
}

// An empty reference counts as hidden, so callers need no null test of their own.
bool IsShown(const engine::Ref<engine::SceneObject>& o) { return o && o->Shown(); }

// Lets the sanitizer's argument-free callback find the live player. The constructor sets it, and
// the destructor clears it only if it still points to that player.
SoakPlayer* g_dying = nullptr;

}  // namespace

// Members initialise in declaration order, so options_ must stay declared ahead of rng_, which
// reads its seed.
SoakPlayer::SoakPlayer(scenario::Runner& runner, SoakOptions options, std::ostream& out)
    : runner_(runner), options_(std::move(options)), out_(out), rng_(options_.seed) {
    g_dying = this;
    sdk::AdNetwork::Instance().SetScreenObserver(
        [this](sdk::AdKind k, sdk::AdNetwork::ScreenEvent e) { OnScreenEvent(k, e); });
}

// The observer captures this and is held by the ad network's shared instance, so it has to go
// before the player does; a later ad event would otherwise call into a destroyed object.
SoakPlayer::~SoakPlayer() {
    sdk::AdNetwork::Instance().SetScreenObserver(nullptr);
    if (g_dying == this) g_dying = nullptr;
}

// Each draw advances the one generator behind all choices. Adding, removing or reordering a draw
// changes the rest of the run for a given seed.
double SoakPlayer::Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
}

bool SoakPlayer::Chance(double p) { return Uniform(0, 1) < p; }

double SoakPlayer::RealNow() const { return runner_.World().GetClock().realTime; }
double SoakPlayer::GameNow() const { return runner_.World().GetClock().gameTime; }

// Collects what a player could touch now: enabled buttons and sliders that nothing covers. An
// object with a Button is judged as a button alone, even if it also has a Slider. The pointers are
// not owned, so use the list before the next frame can destroy the objects.
std::vector<Reachable> SoakPlayer::ListReachable() {
    std::vector<Reachable> out;
    if (!engine::World::HasCurrent()) return out;
    const auto layout =
        engine::UiLayout::Collect(engine::World::Current(), kScreenWidth, kScreenHeight);
    for (const auto& e : layout) {
        if (auto* b = e.object->GetComponent<engine::Button>()) {
            if (b->CanBePressed() && engine::UiLayout::Uncovered(layout, e))
                out.push_back({e.object, false});
        } else if (auto* s = e.object->GetComponent<engine::Slider>()) {
            if (!s->IsDestroyed() && s->Enabled() && s->Interactable() && e.object->Shown() &&
                engine::UiLayout::Uncovered(layout, e))
                out.push_back({e.object, true});
        }
    }
    return out;
}

// Tries the object's own name first and adds one parent at a time: "Menu:Play", then
// "Menu:Panel/Play", then "Menu:Canvas/Panel/Play". Returns an empty string when no path resolves
// to this object, as can happen with siblings of the same name; callers then skip it. The object
// must not be null.
std::string SoakPlayer::PathOf(scenario::Runner& runner, engine::SceneObject* object) {
    std::vector<engine::SceneObject*> chain;
    for (engine::SceneObject* o = object; o; o = o->Parent()) chain.push_back(o);
    std::reverse(chain.begin(), chain.end());  // root first
    const std::string scene = object->GetScene() ? object->GetScene()->Name() + ":" : "";
    // The shortest tail of the chain that names the object alone.
    for (size_t start = chain.size(); start-- > 0;) {
        std::string path;
        for (size_t i = start; i < chain.size(); ++i)
            path += (path.empty() ? "" : "/") + chain[i]->Name();
        const std::string candidate = scene + path;
        // Compares the object itself, since a short path may resolve to a namesake elsewhere.
        if (runner.Resolve(candidate).object == object) return candidate;
    }
    return "";
}

// Pending frames go out first, so the replay keeps inputs and frames in order: a click after 12
// frames is written as "frames 12" and then the click.
void SoakPlayer::Write(const std::string& line) {
    FlushFrames();
    replay_ << line << "\n";
    replay_.flush();
}

// Turns the run of counted frames into one line and flushes it to the file; with none pending it
// writes nothing.
void SoakPlayer::FlushFrames() {
    if (pendingFrames_ == 0) return;
    replay_ << "frames " << pendingFrames_ << "\n";
    replay_.flush();
    pendingFrames_ = 0;
}

// The line is recorded before it runs, so an input that brings the game down is already in the
// replay. A refusal by the runner counts as a failure of the run, and the false result lets Run
// stop during setup.
bool SoakPlayer::Do(const std::string& line) {
    if (options_.verbose) out_ << "[" << Number(RealNow()) << " s] " << line << "\n";
    Write(line);
    const int status = runner_.RunText(line, "soak");
    if (status != 0)
        return Fail("every input is one a player could give", "the runner refused: " + line);
    return true;
}

void SoakPlayer::Frame() {
    // Worker answers fall due on the wall clock; waiting for them between frames makes each one
    // land on the frame after it was asked for, so a seed gives the same run every time.
    sdk::AdNetwork::Instance().WaitWorkerIdle(2);
    // Counted before the frame runs, so a frame that crashes is part of the total ReportDeath or
    // Fail writes out.
    if (++pendingFrames_ >= kFramesPerLine) FlushFrames();
    ++frame_;
    runner_.RunText("frames 1", "soak");
}

std::string SoakPlayer::Where() const {
    std::ostringstream o;
    engine::Scene* scene = runner_.World().ActiveScene();
    o << "scene " << (scene ? scene->Name() : "(none)") << ", time scale "
      << Number(engine::Time::TimeScale());
    if (const auto ad = sdk::AdNetwork::Instance().Showing())
        o << ", " << sdk::AdKindName(ad->kind) << " ad showing (" << Number(ad->remaining)
          << " s left)";
    else
        o << ", no ad showing";
    if (AdsManager* m = engine::FindObjectOfType<AdsManager>(true)) {
        o << ", \"Ad may appear\" " << (IsShown(m->AdMayAppearPanel) ? "shown" : "hidden")
          << ", no-internet popup " << (IsShown(m->NoInternetPopup) ? "shown" : "hidden");
    }
    // netOnAt_ is the time at which the network comes back; a negative value means it is on.
    o << ", network " << (netOnAt_ >= 0 ? "off" : "on");
    return o.str();
}

// Expresses the current state as expect lines for the end of the replay. Whatever cannot be named
// or is absent, such as a panel without a unique path, gets no line.
std::vector<std::string> SoakPlayer::StateLines() const {
    std::vector<std::string> lines;
    if (engine::Scene* scene = runner_.World().ActiveScene())
        lines.push_back("expect scene " + scene->Name());
    std::ostringstream scale;
    // Nine digits instead of Number's four, so that the comparison in the replay is not thrown off
    // by rounding.
    scale << std::setprecision(9) << engine::Time::TimeScale();
    lines.push_back("expect timescale " + scale.str());
    const auto ad = sdk::AdNetwork::Instance().Showing();
    lines.push_back(std::string("expect ad showing ") + (ad ? sdk::AdKindName(ad->kind) : "none"));
    if (AdsManager* m = engine::FindObjectOfType<AdsManager>(true); m && m->AdMayAppearPanel) {
        const std::string path = PathOf(runner_, m->AdMayAppearPanel.Get());
        if (!path.empty())
            lines.push_back((IsShown(m->AdMayAppearPanel) ? "expect shown " : "expect hidden ") +
                            path);
    }
    // A balance that was never stored is left out, as the default of 0 would pass for a stored
    // value.
    if (engine::Prefs::HasKey(GameUtils::TAG_CURRENCY))
        lines.push_back(std::string("expect pref ") + GameUtils::TAG_CURRENCY + " " +
                        std::to_string(engine::Prefs::GetInt(GameUtils::TAG_CURRENCY, 0)));
    return lines;
}

// Reports only the first failure; later calls do nothing. It returns false in both cases so that a
// check can end with "return Fail(...)".
bool SoakPlayer::Fail(const std::string& invariant, const std::string& detail) {
    if (failed_) return false;
    failed_ = true;
    std::ostringstream msg;
    msg << "rallybus_soak: FAILED: " << invariant << "\n  at frame " << frame_ << ", real time "
        << Number(RealNow()) << " s, game time " << Number(GameNow()) << " s\n  " << detail
        << "\n  " << Where();
    out_ << msg.str() << "\n";
    FlushFrames();
    replay_ << "# FAILED here: " << invariant << "\n# " << detail << "\n";
    // The invariant lands between double quotes in the script, so its text must not contain any.
    // The detail may, as it goes into a comment line.
    replay_ << "say \"soak failure point: " << invariant << "\"\n";
    // What the player saw then: the replay fails here when it does not reproduce the run.
    for (const std::string& line : StateLines()) replay_ << line << "\n";
    replay_.flush();
    out_ << "  replay: " << options_.replayOut << "\n";
    return false;
}

// Called while the process is dying. It reads the clock and its own counters but does not walk the
// scene as Where and StateLines do, and it flushes both outputs because no normal shutdown may
// follow.
void SoakPlayer::ReportDeath(const char* what) {
    if (failed_) return;
    failed_ = true;
    out_ << "rallybus_soak: FAILED: " << what << "\n  at frame " << frame_ << ", real time "
         << Number(RealNow()) << " s\n  replay: " << options_.replayOut << std::endl;
    FlushFrames();
    replay_ << "# FAILED here: " << what << "\n";
    replay_.flush();
}

// Shown stores the ad in adOnScreen_, and either kind of end clears it; CheckAdsEnd relies on that
// to spot an ad that vanished. A non-interstitial ad watched to its end also queues a reward
// check, provided the tag is known and the receiving screen exists.
void SoakPlayer::OnScreenEvent(sdk::AdKind kind, sdk::AdNetwork::ScreenEvent event) {
    using Event = sdk::AdNetwork::ScreenEvent;
    AdsManager* m = engine::FindObjectOfType<AdsManager>(true);
    if (options_.verbose)
        out_ << "[" << Number(RealNow()) << " s] " << sdk::AdKindName(kind) << " ad "
             << (event == Event::Shown     ? "shown"
                 : event == Event::Watched ? "watched"
                                           : "closed early")
             << "\n";
    if (event == Event::Shown) {
        const auto ad = sdk::AdNetwork::Instance().Showing();
        adOnScreen_ = OnScreen{kind, ad ? ad->length : 0, RealNow(), m ? m->RewardedAdFor : ""};
        return;
    }
    adOnScreen_.reset();
    if (event != Event::Watched || kind == sdk::AdKind::Interstitial) return;
    if (!m) return;
    RewardCheck c;
    c.tag = m->RewardedAdFor;
    // This is the baseline for Check: with 200 coins here and a gain of 300, the reward has
    // arrived once the balance reaches 500.
    c.coinsBefore = engine::Prefs::GetInt(GameUtils::TAG_CURRENCY, 0);
    c.framesLeft = kRewardFrames;
    c.at = RealNow();
    // Only when the screen that receives it is there to receive it.
    if (c.tag == "FreeCoinsRV" || c.tag == "FreeCoinsRI") {
        if (!RewardReceivers::Menu()) return;
        c.expectedGain = kFreeCoins;
    } else if (c.tag == "TryVehicle") {
        if (!RewardReceivers::Menu()) return;
        c.vehicle = true;
    } else if (c.tag == "DoubleReward") {
        if (!RewardReceivers::Play() || !LevelData::Instance()) return;
        c.expectedGain = LevelData::Instance()->LevelReward;
        // A gain of zero would count as arrived at once and prove nothing.
        if (c.expectedGain <= 0) return;
    } else {
        return;
    }
    rewardChecks_.push_back(c);
}

// Runs once after each frame. The first broken rule ends it through Fail; Run ignores the result
// and looks at failed_ instead.
bool SoakPlayer::Check() {
    // The stored balance.
    const int coins = engine::Prefs::GetInt(GameUtils::TAG_CURRENCY, 0);
    if (coins < 0)
        return Fail("the stored balance is never negative",
                    "\"Curreny\" is " + std::to_string(coins));

    // Rewards watched to their end arrive.
    for (auto it = rewardChecks_.begin(); it != rewardChecks_.end();) {
        bool arrived = false;
        if (it->vehicle) {
            GameManager* gm = nullptr;
            // A throw leaves gm null, which counts as not arrived yet, and the check tries again
            // after the next frame.
            try {
                gm = GameManager::Instance();
            } catch (const std::exception&) {
            }
            arrived = gm && gm->SelectedVehicle && !gm->SelectedVehicle->IsLocked;
        } else {
            // At least, not exactly, so other income in the same frames does not fail the check.
            arrived = coins >= it->coinsBefore + it->expectedGain;
        }
        // When the receiving screen has gone there is nothing left to pay into, so the check ends
        // and counts in rewardsChecked_ like an arrival.
        const bool receiverGone =
            it->tag == "DoubleReward" ? !RewardReceivers::Play() : !RewardReceivers::Menu();
        if (arrived || receiverGone) {
            ++rewardsChecked_;
            it = rewardChecks_.erase(it);
            continue;
        }
        // Starting from 5, four misses are tolerated and the fifth fails.
        if (--it->framesLeft <= 0) {
            std::ostringstream d;
            d << "a rewarded ad for \"" << it->tag << "\" was watched to its end at "
              << Number(it->at) << " s, but ";
            if (it->vehicle)
                d << "the selected bus is still locked";
            else
                d << "\"Curreny\" is " << coins << ", expected at least "
                  << it->coinsBefore + it->expectedGain;
            return Fail("after every reward ad watched to its end, the reward arrived", d.str());
        }
        ++it;
    }

    if (!CheckAdsEnd()) return false;

    // A way out: a pressable button, or an ad on screen that will end in time.
    bool wayOut = false;
    if (const auto ad = sdk::AdNetwork::Instance().Showing()) {
        // An ad with more than 30 s left is no way out, so the time under it counts as stuck until
        // its remainder drops to the limit.
        wayOut = ad->remaining <= kMaxWithoutWayOut;
    } else {
        // A slider alone is not a way out, since moving it need not lead anywhere.
        for (const Reachable& r : ListReachable())
            if (!r.slider) {
                wayOut = true;
                break;
            }
    }
    const double real = RealNow(), game = GameNow();
    if (wayOut) {
        // The limit is on one unbroken stretch: a single frame with a way out starts both counts
        // again and drops the note about an earlier ad.
        stuckReal_ = stuckGame_ = 0;
        droppedNote_.clear();
    } else {
        // Real and game time are summed separately because a time scale other than 1 makes them
        // drift apart; at scale 0 only real time grows. A game clock that steps back adds nothing.
        stuckReal_ += real - lastReal_;
        stuckGame_ += std::max(0.0, game - lastGame_);
    }
    lastReal_ = real;
    lastGame_ = game;
    // Either sum alone is enough to fail, and exactly 30 s still passes.
    if (stuckReal_ > kMaxWithoutWayOut || stuckGame_ > kMaxWithoutWayOut) {
        return Fail(
            "never more than 30 s without a way out (a pressable button or an ad that will end)",
            "nothing to press for " + Number(stuckReal_) + " s of real and " + Number(stuckGame_) +
                " s of game time" + droppedNote_);
    }
    return true;
}

// An ad leaves the screen by ending: watched, or closed early. One that is gone without an end
// was dropped by the game: a rewarded one can never pay, an interstitial never hands back.
bool SoakPlayer::CheckAdsEnd() {
    // OnScreenEvent clears adOnScreen_ at every end it hears of, so a stored ad with nothing
    // showing has left without one.
    if (!adOnScreen_ || sdk::AdNetwork::Instance().Showing()) return true;
    const OnScreen was = *adOnScreen_;
    adOnScreen_.reset();
    std::ostringstream d;
    d << (was.kind == sdk::AdKind::Interstitial ? "an " : "a ") << sdk::AdKindName(was.kind)
      << " ad shown at " << Number(was.shownAt) << " s for " << Number(was.length)
      << " s left the screen by " << Number(RealNow()) << " s without an end (dropped)";
    if (options_.verbose) out_ << "[" << Number(RealNow()) << " s] " << d.str() << "\n";
    // A dropped interstitial is not a failure by itself. The note is added to the message only if
    // the player is then stuck for too long.
    if (was.kind == sdk::AdKind::Interstitial) {
        droppedNote_ = "; before that, " + d.str();
        return true;
    }
    d << "; it was shown for \"" << was.tag << "\"";
    return Fail("an ad on screen is never dropped before its end (a rewarded one then never pays)",
                d.str());
}

// One draw from 0 to 10 picks the change, and the width of each band is its weight: fill rules
// take 3.5 parts in 10, latency 2, and the network the last 1.4.
void SoakPlayer::Chaos() {
    static const char* const kKinds[] = {"interstitial", "rewarded", "rewarded-interstitial",
                                         "banner", "all"};
    const double pick = Uniform(0, 10);
    if (pick < 3.5) {
        std::string line = std::string("ads fill ") + kKinds[rng_() % 5] + " ";
        // Out of nine parts, always and chance get three each, fail gets two and never gets one,
        // so ads stay available often enough to be exercised.
        const double rule = Uniform(0, 9);
        if (rule < 3)
            line += "always";
        else if (rule < 6)
            line += "chance " + Number(std::vector<double>{0.3, 0.5, 0.8}[rng_() % 3]);
        else if (rule < 8)
            line += "fail " + std::to_string(1 + rng_() % 3);
        else
            line += "never";
        Do(line);
    } else if (pick < 5.5) {
        const std::vector<double> timer{0, 0.2, 0.5, 1, 2, 3, 4, 8, 15, 25};
        // Worker answers are waited for in wall time between frames: short ones keep runs fast.
        const std::vector<double> worker{0, 0.02, 0.05, 0.1};
        const auto& pickFrom = workerDelivery_ ? worker : timer;
        Do("ads latency " + Number(pickFrom[rng_() % pickFrom.size()]));
    } else if (pick < 6.5) {
        // Leaves the huge length set by the fault in place; a new one would undo it.
        if (options_.fault == "ads-never-end") return;
        Do("ads length " + Number(std::vector<double>{0.5, 1, 2, 5, 8}[rng_() % 5]));
    } else if (pick < 7.3) {
        Do(std::string("ads viewer ") + (Chance(0.7) ? "watches" : "closes"));
    } else if (pick < 8) {
        Do(std::string("ads show-fails ") + (Chance(0.25) ? "on" : "off"));
    } else if (pick < 8.6) {
        workerDelivery_ = Chance(0.3);
        // The latency in force may be a timer value of up to 25 s, which Frame would have to wait
        // for in wall time, so it is shortened before the switch.
        if (workerDelivery_) Do("ads latency 0.05");
        Do(std::string("ads delivery ") + (workerDelivery_ ? "worker" : "timer"));
    } else if (netOnAt_ < 0) {
        Do("net off");
        // Run turns the network back on 0.5 to 6 s later. While it is off, this band changes
        // nothing.
        netOnAt_ = RealNow() + Uniform(0.5, 6);
    }
}

// Gathers every possible input with a weight, draws one and runs it. While an ad shows, closing it
// is the only input considered.
void SoakPlayer::Act() {
    if (sdk::AdNetwork::Instance().Showing()) {
        // The ad covers the screen; now and then the viewer presses its close mark.
        if (options_.fault != "ads-never-end" && Chance(0.05)) Do("ads close");
        return;
    }
    // Only the chosen entry's run is called, so paths are looked up for that one alone. The
    // closures hold raw object pointers and must run within this call, before another frame.
    struct Choice {
        double weight;
        std::function<void()> run;
    };
    std::vector<Choice> choices;
    // It also keeps the list from being empty, which choices.back() at the end depends on.
    choices.push_back({1.0, [] {}});  // just wait
    bool driving = false;
    for (const Reachable& r : ListReachable()) {
        engine::SceneObject* o = r.object;
        if (r.slider) {
            choices.push_back({0.4, [this, o] {
                                   auto* s = o->GetComponent<engine::Slider>();
                                   const std::string path = PathOf(runner_, o);
                                   if (!s || path.empty()) return;
                                   Do("slide " + path + " " +
                                      Number(Uniform(s->minValue, s->maxValue)));
                               }});
            continue;
        }
        // A reachable pause button is taken as the sign that a level is being driven.
        if (o->Name() == "OnPauseClick") driving = true;
        double w = WeightOf(o->Name());
        if (w <= 0) continue;
        // A weight of 6 falls to 1.2 for the button clicked last.
        if (o == lastClicked_.Get()) w *= 0.2;  // pressing one button over and over goes nowhere
        choices.push_back({w, [this, o] {
                               const std::string path = PathOf(runner_, o);
                               if (path.empty()) return;
                               ++clicks_;
                               // All bookkeeping comes before the click, which may destroy o.
                               lastClicked_ = o;
                               ++pressed_[o->Name()];
                               Do("click " + path);
                           }});
    }
    if (driving && pkg::VehicleController::ActivePlayer()) {
        if (RealNow() >= parkedUntil_) {
            choices.push_back({5, [this] {
                                   // Repeated entries act as weights: full gas comes up 3 times in
                                   // 7, and straight steering 4 times in 8.
                                   static const double kGas[] = {1, 1, 1, 0.5, 0.5, 0, -1};
                                   static const double kSteer[] = {0, 0, 0, 0, -1, -0.5, 0.5, 1};
                                   Do("axis Vertical " + Number(kGas[rng_() % 7]));
                                   Do("axis Horizontal " + Number(kSteer[rng_() % 8]));
                               }});
        }
        // Straight to the next stop and brake there, so levels get to their end panels.
        Gameplay* bus = Gameplay::Instance();
        LevelData* level = LevelData::Instance();
        engine::SceneObject* zone = nullptr;
        // The first pick-up point still shown is the target; the drop point counts only when none
        // is.
        if (level) {
            for (const auto& p : level->PickPoints)
                if (IsShown(p)) {
                    zone = p.Get();
                    break;
                }
            if (!zone && IsShown(level->DropPoint)) zone = level->DropPoint.Get();
        }
        if (bus && zone) {
            engine::SceneObject* busObject = bus->Owner();
            choices.push_back({1.5, [this, busObject, zone] {
                                   // Both paths are resolved before the first Do, which may
                                   // already change the scene.
                                   const std::string b = PathOf(runner_, busObject);
                                   const std::string z = PathOf(runner_, zone);
                                   if (b.empty() || z.empty()) return;
                                   Do("place-by " + b + " " + z + " 0 0 0");
                                   Do("axis Vertical -1");
                                   Do("axis Horizontal 0");
                                   // For 12 s the random driving choice above is not offered, so
                                   // the brake stays on while the bus stands at the stop.
                                   parkedUntil_ = RealNow() + 12;
                               }});
        }
    }
    double total = 0;
    for (const auto& c : choices) total += c.weight;
    // Walks the weights until the draw is used up. With weights 1, 6 and 3 and a draw of 7.5, the
    // rest goes to 6.5, 0.5 and -2.5, so the third runs.
    double at = Uniform(0, total);
    for (const auto& c : choices) {
        at -= c.weight;
        if (at <= 0) {
            c.run();
            return;
        }
    }
    // Reached only if rounding leaves a small positive rest after the last weight.
    choices.back().run();
}

// Returns 0 when every check held, 1 after a failure and 2 when the replay file cannot be opened.
// An exception from the game is caught and reported as a failure, so the summary and the replay
// are still finished.
int SoakPlayer::Run() {
    replay_.open(options_.replayOut);
    if (!replay_) {
        out_ << "rallybus_soak: cannot write the replay to " << options_.replayOut << "\n";
        return 2;
    }
    replay_ << "# Replay of a soak run (seed " << options_.seed << ", " << Number(options_.seconds)
            << " s" << (options_.fault.empty() ? "" : ", fault " + options_.fault) << ").\n"
            << "# rallybus --headless --data-dir \"$(mktemp -d)\" --script THIS_FILE\n";
    replay_.flush();
    try {
        // Setup goes through Do too, so the replay starts from the same cleared preferences and
        // seeds. The remainder keeps the game's seed below 2147483647, within a signed 32-bit int,
        // while the ad network gets the full value.
        if (!Do("prefs clear") || !Do("seed " + std::to_string(options_.seed % 2147483647)) ||
            !Do("ads seed " + std::to_string(options_.seed)))
            return 1;
        // Any ad then has far more than 30 s left, so Check finds no way out and fails once the
        // stuck time passes the limit.
        if (options_.fault == "ads-never-end" && !Do("ads length 86400")) return 1;
        if (options_.fault == "negative-balance" && !Do("prefs int Curreny -50")) return 1;
        if (!Do("start")) return 1;
        nextChaosAt_ = Uniform(1, 5);
        lastReal_ = RealNow();
        lastGame_ = GameNow();
        while (!failed_ && RealNow() < options_.seconds) {
            if (runner_.Quitting()) {
                Fail("the game runs until the player quits", "the game quit by itself");
                break;
            }
            const double now = RealNow();
            if (netOnAt_ >= 0 && now >= netOnAt_) {
                netOnAt_ = -1;
                Do("net on");
            }
            if (!failed_ && now >= nextChaosAt_) {
                Chaos();
                nextChaosAt_ = now + Uniform(2, 12);
            }
            // No input is given while a reward is awaited: a purchase in between could lower the
            // balance and make an arrived reward look missing.
            if (!failed_ && now >= nextActionAt_ && rewardChecks_.empty()) {
                Act();
                // Pauses are mostly short: 70% last under about a second, 25% from 1 to 4 s and 5%
                // from 4 to 15 s.
                const double kind = Uniform(0, 1);
                nextActionAt_ = now + (kind < 0.7    ? Uniform(0.15, 1)
                                       : kind < 0.95 ? Uniform(1, 4)
                                                     : Uniform(4, 15));
            }
            // An input refused in this round has already been reported, so no further frame is run
            // or added to the replay.
            if (failed_) break;
            if (engine::Scene* s = runner_.World().ActiveScene();
                s && std::find(seenScreens_.begin(), seenScreens_.end(), s->Name()) ==
                         seenScreens_.end())
                seenScreens_.push_back(s->Name());
            Frame();
            // Paired one to one with Frame, which is what makes framesLeft count frames.
            Check();
        }
    } catch (const std::exception& e) {
        Fail("the game does not crash", std::string("exception: ") + e.what());
    }
    FlushFrames();
    replay_.close();
    std::string scenes;
    for (const auto& s : seenScreens_) scenes += (scenes.empty() ? "" : ", ") + s;
    out_ << "rallybus_soak: seed " << options_.seed << ", " << frame_ << " frames, "
         << Number(RealNow()) << " s, " << clicks_ << " clicks, " << rewardsChecked_
         << " rewards checked; scenes: " << scenes << "\n";
    // How deep the player got: the buttons pressed, most pressed first.
    std::vector<std::pair<int, std::string>> byCount;
    // Counts are negated so that a plain ascending sort puts the most pressed first, -5 before -2,
    // with ties in name order. The sign is turned back for printing.
    for (const auto& [name, count] : pressed_) byCount.push_back({-count, name});
    std::sort(byCount.begin(), byCount.end());
    out_ << "rallybus_soak: pressed" << (byCount.empty() ? " nothing" : "");
    for (size_t i = 0; i < byCount.size(); ++i)
        out_ << (i ? ", " : " ") << byCount[i].second << " " << -byCount[i].first;
    out_ << "\n";
    // Leaves before the removal below, so a failed run keeps its replay.
    if (failed_) return 1;
    std::error_code ignored;
    std::filesystem::remove(options_.replayOut, ignored);  // a passing run leaves no replay
    out_ << "rallybus_soak: every check held\n";
    return 0;
}

// Does nothing when no player exists, for instance when the process dies before one is built or
// after it is gone.
void ReportDeathOfCurrent(const char* what) {
    if (g_dying) g_dying->ReportDeath(what);
}

}  // namespace soak
