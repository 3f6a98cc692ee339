// The screen observer: told when an ad starts and once when it ends, whether it ran its full
// length (before the ad's reward callback); an ad that fails to show is never on screen, and one
// destroyed on screen has no end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"

using namespace sdk;

namespace {

// Each row drives one rewarded ad to a different end on simulated time. The observer and the
// reward callback write into the same list, so the comparison checks their order as well as their
// number: "watched" has to come before "reward", and a second end event would make the list too
// long.
TEST(AdScreenObserver, HearsEachStartAndEachEndOnceAndWhetherItWasWatched) {
    enum class End { Watched, ViewerCloses, CloseMarkEarly, ShowFails, Destroyed };
    struct Case {
        End end;
        std::vector<std::string> events;
    } cases[] = {
        {End::Watched, {"shown", "watched", "reward"}},
        {End::ViewerCloses, {"shown", "closed early"}},
        {End::CloseMarkEarly, {"shown", "closed early"}},
        {End::ShowFails, {}},
        {End::Destroyed, {"shown"}},
    };
    AdNetwork& net = AdNetwork::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        net.Reset();
        std::vector<std::string> events;
        net.SetScreenObserver([&](AdKind k, AdNetwork::ScreenEvent e) {
            EXPECT_EQ(k, AdKind::Rewarded);
            events.push_back(e == AdNetwork::ScreenEvent::Shown     ? "shown"
                             : e == AdNetwork::ScreenEvent::Watched ? "watched"
                                                                    : "closed early");
        });
        std::string error;
        if (c.end == End::ViewerCloses) {
            ASSERT_TRUE(net.ApplySetting({"viewer", "closes"}, error));
        }
        if (c.end == End::ShowFails) {
            ASSERT_TRUE(net.ApplySetting({"show-fails", "on"}, error));
        }
        std::shared_ptr<RewardedAd> ad;
        RewardedAd::Load("unit", AdRequest{},
                         [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
        // Adding 0.5 before the cast rounds to the nearest whole step, so run(2) is 120 pumps even
        // if the product falls just under 120.
        auto run = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) net.Pump(1.0 / 60);
        };
        run(1);
        ASSERT_TRUE(ad);
        ad->Show([&](const Reward&) { events.push_back("reward"); });
        if (c.end == End::CloseMarkEarly) {
            // Two seconds is short of the ad's full length, so this close counts as early.
            run(2);
            net.CloseShowingAd();
        } else if (c.end == End::Destroyed) {
            run(2);
            ad->Destroy();
        }
        // Long enough for an untouched ad to play to its end; in the other cases the extra time
        // would bring out a late or repeated event.
        run(6);
        EXPECT_EQ(events, c.events);
    }
    // The network outlives this test while the observer refers to locals, so it is taken off
    // before returning.
    net.SetScreenObserver(nullptr);
    net.Reset();
}

}  // namespace
