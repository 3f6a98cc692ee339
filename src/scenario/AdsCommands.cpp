// Scenario commands for the network and the simulated ad network: reachability, how the network
// fills and plays ads, driving the ad manager as the screens would, and what a player sees of ads.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/ads/AdsManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"
#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/AdNetworkPump.h"

namespace scenario {

namespace {

// Serves both as the registered help text and as the error for a bare "ads", so a new subcommand
// has to be added here to show up in either.
const char* const kAdsUsage =
    "ads fill KIND always|never|fail N|chance P | ads latency SECONDS | ads length SECONDS | "
    "ads viewer watches|closes | ads show-fails on|off | ads seed N | ads delivery timer|worker | "
    "ads start | ads interstitial | ads rewarded [TAG] | ads rewarded-interstitial [TAG] | "
    "ads banner SLOT show|hide | ads close | ads removed yes|no";

// The registered manager, never a bare one made just to be looked at.
AdsManager* FindManager() {
    // With no current world there is nothing to search. Returning null lets the conditions answer
    // "no ad manager" instead of stopping the script.
    if (!engine::World::HasCurrent()) return nullptr;
    return engine::FindObjectOfType<AdsManager>(true);
}

// Gives a manager or throws. Using the command before the start is a mistake in the script
// (ScriptError); a started game without a manager is a wrong state of the game (ScriptFailure).
AdsManager& RequireManager(Runner& r, const char* what) {
    if (!r.Started()) throw ScriptError(std::string(what) + " needs the game to be started first");
    AdsManager* m = FindManager();
    if (!m) throw ScriptFailure(std::string(what) + ": there is no ad manager");
    return *m;
}

// Joins the words with single spaces for an error message. Quotes are not put back.
std::string Words(const Args& a) {
    std::string s;
    for (const auto& t : a) s += (s.empty() ? "" : " ") + t.text;
    return s;
}

// Describes the current full-screen state for the "found" part of a check, including the seconds
// the ad still has to run.
std::string ShowingText() {
    const auto showing = sdk::AdNetwork::Instance().Showing();
    if (!showing) return "no ad showing";
    std::ostringstream o;
    o << sdk::AdKindName(showing->kind) << " showing (" << showing->remaining << " s left)";
    return o.str();
}

// Handles the subcommands that act on the game's own manager. It reads a[0] unchecked and ignores
// unknown words, so the "ads" command must route only the six words known here. The manager is
// looked up before the arguments are counted, so a missing one is reported first.
void ManagerCommand(Runner& r, const Args& a) {
    const std::string& what = a[0].text;
    AdsManager& m = RequireManager(r, ("ads " + what).c_str());
    if (what == "start") {
        ExpectArgCount(a, 1, 1, "ads start");
        m.InitializeAdSdk(true);
    } else if (what == "interstitial") {
        ExpectArgCount(a, 1, 1, "ads interstitial");
        m.ShowInterstitial();
    } else if (what == "rewarded" || what == "rewarded-interstitial") {
        ExpectArgCount(a, 1, 2, "ads rewarded|rewarded-interstitial [TAG]");
        // The tag has to be in place before the ad is shown. Without a TAG the manager keeps
        // whatever value it already had.
        if (a.size() == 2) m.RewardedAdFor = a[1].text;
        if (what == "rewarded")
            m.ShowRewardedVideoAd();
        else
            m.ShowRewardedInterstitialAd();
    } else if (what == "banner") {
        ExpectArgCount(a, 3, 3, "ads banner SLOT show|hide");
        const int slot = ArgInt(a, 1, "the banner slot");
        if (a[2].text == "show")
            m.ShowBanner(slot);
        else if (a[2].text == "hide")
            m.HideBanner(slot);
        else
            throw ScriptError("ads banner SLOT show|hide, not " + a[2].text);
    } else if (what == "removed") {
        ExpectArgCount(a, 2, 2, "ads removed yes|no");
        if (a[1].text == "yes")
            m.RemoveAdsFromGame();
        else if (a[1].text == "no")
            m.ResetRemoveAds();
        else
            throw ScriptError("ads removed yes|no, not " + a[1].text);
    }
}

// An ad network setting's words, its numbers read by the script's own parser first, so that a
// bad one reads as in every other command ("1.5s" is fine here too).
std::vector<std::string> SettingWords(const Args& a) {
    // Starts from the words as written. Only the time settings below replace a word; the other
    // branches call the parser just for its range check and drop the result. A form that matches
    // no branch passes through unchanged, for ApplySetting to judge.
    std::vector<std::string> words;
    for (const auto& t : a) words.push_back(t.text);
    const std::string& what = a[0].text;
    // Seventeen significant digits are enough to read the same double back: 0.1 becomes
    // "0.10000000000000001" and 1.5 stays "1.5". The longest such text is well under 40
    // characters.
    auto exact = [](double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    // The upper limit for the time settings, in seconds: 24 * 3600 = 86400.
    constexpr double kDay = 86400;
    if (a.size() == 2 && (what == "latency" || what == "init-latency" || what == "length"))
        words[1] = exact(ArgSeconds(a, 1, ("the " + what).c_str(), 0, kDay));
    else if (a.size() == 2 && what == "seed")
        ArgInteger(a, 1, "the ad seed", 0, INT64_MAX);
    else if (a.size() == 4 && what == "fill" && a[2].text == "fail")
        ArgInt(a, 3, "the refusal count", 0);
    else if (a.size() == 4 && what == "fill" && a[2].text == "chance")
        ArgNumber(a, 3, "the fill chance", 0, 1);
    return words;
}

}  // namespace

void RegisterAdsCommands(ScenarioRegistry& reg) {
    reg.AddCommand("net", "net on|off (the device's network)", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 1, "net on|off");
        // Checked first because the choice below would take each word other than "on" as "off".
        if (a[0].text != "on" && a[0].text != "off")
            throw ScriptError("net on|off, not " + a[0].text);
        // "on" means ViaLocalArea, the value the headless platform also begins with, so "net off"
        // followed by "net on" restores the initial state.
        r.Platform().SetReachability(a[0].text == "on" ? engine::NetworkReachability::ViaLocalArea
                                                       : engine::NetworkReachability::NotReachable);
    });
    reg.AddCommand("ads", kAdsUsage, [](Runner& r, const Args& a) {
        if (a.empty()) throw ScriptError(std::string("usage: ") + kAdsUsage);
        const std::string& what = a[0].text;
        // These words drive the game's manager and need a started game. The rest talk to the ad
        // network directly and do not ask for a start, so a script can set up fills and delays
        // beforehand.
        if (what == "start" || what == "interstitial" || what == "rewarded" ||
            what == "rewarded-interstitial" || what == "banner" || what == "removed") {
            ManagerCommand(r, a);
            return;
        }
        if (what == "close") {
            ExpectArgCount(a, 1, 1, "ads close");
            // An ad can only be closed while one is showing. Otherwise the script fails here
            // rather than carrying on with a wrong idea of the screen.
            if (!sdk::AdNetwork::Instance().CloseShowingAd())
                throw ScriptFailure("ads close: no ad is showing");
            return;
        }
        // The run's own ads options apply first, so that the script's settings win.
        sdk::AdNetworkPump::Attach();
        std::vector<std::string> words = SettingWords(a);
        std::string error;
        // The network gets the rewritten words, while the message repeats the script's own, so the
        // author sees "1.5s" as typed.
        if (!sdk::AdNetwork::Instance().ApplySetting(words, error))
            throw ScriptError("ads " + Words(a) + ": " + error);
    });

    reg.AddCondition("ad", "ad showing KIND|none|any (the full-screen ad on screen)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 2, 2, "ad showing KIND|none|any");
                         if (a[0].text != "showing") throw ScriptError("ad showing KIND|none|any");
                         const auto showing = sdk::AdNetwork::Instance().Showing();
                         const std::string& kind = a[1].text;
                         // "none" and "any" look only at whether an ad is up; a kind must also
                         // match. Banner parses as a kind but is turned away with the unknown
                         // words, as this condition covers full-screen ads only.
                         bool ok = false;
                         if (kind == "none")
                             ok = !showing;
                         else if (kind == "any")
                             ok = showing.has_value();
                         else if (const auto k = sdk::ParseAdKind(kind);
                                  k && *k != sdk::AdKind::Banner)
                             ok = showing && showing->kind == *k;
                         else
                             throw ScriptError(
                                 "ad showing: interstitial, rewarded, rewarded-interstitial, none "
                                 "or any, not " +
                                 kind);
                         return {ok, ShowingText()};
                     });
    reg.AddCondition(
        "banner", "banner SLOT shown|hidden|none (the slot's banner view)",
        [](Runner&, const Args& a) -> CheckResult {
            ExpectArgCount(a, 2, 2, "banner SLOT shown|hidden|none");
            const int slot = ArgInt(a, 0, "the banner slot");
            const std::string& want = a[1].text;
            // The wanted word is checked before the manager is looked for, so a typing error stops
            // the script even where no manager exists.
            if (want != "shown" && want != "hidden" && want != "none")
                throw ScriptError("banner SLOT shown|hidden|none, not " + want);
            AdsManager* m = FindManager();
            if (!m) return {false, "no ad manager"};
            // Guards the index below. With 2 slots, slot 2 gives "no slot 2 (2 slots)", and the
            // check is false even when "none" was asked for.
            if (slot < 0 || slot >= static_cast<int>(m->bannerAd.size()))
                return {false, "no slot " + std::to_string(slot) + " (" +
                                   std::to_string(m->bannerAd.size()) + " slots)"};
            const auto& view = m->bannerAd[slot].BannerAdView;
            // "none" means the slot has no view at all; "hidden" means there is a view that is not
            // visible.
            const std::string state = !view ? "none" : view->IsVisible() ? "shown" : "hidden";
            // Whether an ad is loaded is only told in the message. It does not affect the result,
            // so a visible view without an ad still counts as "shown".
            const std::string found =
                state + (view ? (view->HasAd() ? ", with an ad" : ", no ad loaded") : "");
            return {state == want, found};
        });
    reg.AddCondition("moveon", "moveon (what the ad manager's MoveOnAfterAd answers)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 0, 0, "moveon");
                         AdsManager* m = FindManager();
                         if (!m) return {false, "no ad manager"};
                         return {m->MoveOnAfterAd(), m->MoveOnAfterAd() ? "true" : "false"};
                     });
}

}  // namespace scenario
