// The end observer: told once per ad that leaves the screen by ending, whether it ran its full
// length (before the ad's reward callback), and never for an ad that failed to show or was
// destroyed on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/ads/AdNetwork.h"
#include "sdk/ads/InterstitialAd.h"
#include "sdk/ads/RewardedAd.h"

using namespace sdk;

namespace {

// Each case plays one rewarded ad to a different end. Comparing the whole list of events checks
// their number and their order together, so a second report or a reward before the observer's call
// would fail.
TEST(AdEndObserver, HearsEveryEndOnceAndWhetherItWasWatched) {
    enum class End { Watched, ViewerCloses, CloseMarkEarly, ShowFails, Destroyed };
    struct Case {
        End end;
        std::vector<std::string> events;
    } cases[] = {
        {End::Watched, {"watched rewarded", "reward"}},
        {End::ViewerCloses, {"ended rewarded"}},
        {End::CloseMarkEarly, {"ended rewarded"}},
        {End::ShowFails, {}},
        {End::Destroyed, {}},
    };
    AdNetwork& net = AdNetwork::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.end));
        // The network is shared by the whole process. The reset comes before the observer and the
        // settings are installed, so that "viewer closes" from one case does not reach the next.
        net.Reset();
        std::vector<std::string> events;
        net.SetEndObserver([&](AdKind k, bool watched) {
            events.push_back(std::string(watched ? "watched " : "ended ") + AdKindName(k));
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
        // Adding 0.5 before the cut to int rounds to the nearest frame, so a product just below a
        // whole number does not lose one: 2 s give 120 frames.
        auto run = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) net.Pump(1.0 / 60);
        };
        run(1);
        ASSERT_TRUE(ad);
        ad->Show([&](const Reward&) { events.push_back("reward"); });
        // Both early ends come 2 s into an ad of 5 s, well before it would end by itself.
        if (c.end == End::CloseMarkEarly) {
            run(2);
            net.CloseShowingAd();
        } else if (c.end == End::Destroyed) {
            run(2);
            ad->Destroy();
        }
        // Six seconds go past the full length, so a late report from an ad that was closed or
        // destroyed would still land in the list.
        run(6);
        EXPECT_EQ(events, c.events);
    }
    // The observer holds a reference to a local list that is gone by now, and the network lives on
    // after this test, so it must be removed.
    net.SetEndObserver(nullptr);
    net.Reset();
}

}  // namespace
