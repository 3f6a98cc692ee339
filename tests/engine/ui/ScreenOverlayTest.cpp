// The screen overlays a backend paints and asks first: paint order, the top one asked first and
// the first taker ending the round, leaving on destruction, and overlays that change the list
// while they are called.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ScreenOverlay.h"

using namespace engine;

namespace {

// Shared log that the probes append to as they are called, so a test compares whole sequences and
// catches a wrong order as well as a missing or extra call. It outlives each test, which is why
// the fixture's SetUp clears it.
std::vector<std::string> heard;

struct NullPainter : OverlayPainter {
    void FillRect(const Rect&, const Color&) override {}
    void DrawText(const Rect&, const std::string&, int, const Color&) override {}
    void DrawTexture(const Rect&, const std::shared_ptr<const Texture>&, const Color&) override {}
};

// Records each call under its own name and answers Press and Key with the current value of takes.
// A test can change that value between rounds, since it is read at the moment of the answer.
struct Probe : ScreenOverlay {
    std::string name;
    bool takes = false;
    std::function<void()> onPress;
    explicit Probe(std::string n, bool t = false) : name(std::move(n)), takes(t) {}
    void Paint(OverlayPainter&, const OverlayScreen&) override { heard.push_back("paint " + name); }
    bool Press(Vector2, const OverlayScreen&) override {
        heard.push_back("press " + name);
        // The hook runs after the press is logged, so the entry is there even when the hook
        // changes the overlay list.
        if (onPress) onPress();
        return takes;
    }
    bool Key(const std::string& key) override {
        heard.push_back(key + " " + name);
        return takes;
    }
};

class ScreenOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override { heard.clear(); }
    NullPainter painter;
    OverlayScreen screen;
};

TEST_F(ScreenOverlayTest, PaintsBottomUpAndAsksTopDownUntilOneTakes) {
    // The probes are registered in neither paint order nor order of declaration, so the expected
    // sequences can come only from the numbers passed to Register and the tie rule.
    Probe low("low"), high("high"), mid("mid", true), later("later");
    ScreenOverlay::Register(&high, 10);
    ScreenOverlay::Register(&low, -5);
    ScreenOverlay::Register(&mid, 0);
    ScreenOverlay::Register(&later, 0);  // above its equal
    ScreenOverlay::PaintAll(painter, screen);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"paint low", "paint mid", "paint later", "paint high"}));
    heard.clear();
    EXPECT_TRUE(ScreenOverlay::OfferPress({1, 1}, screen));
    // The press goes down from 10 to the two at 0. The later of that pair is asked first, then mid
    // takes it, so low at -5 hears nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"press high", "press later", "press mid"}));
    heard.clear();
    // With no taker left, the key passes all four probes and the offer returns false.
    mid.takes = false;
    EXPECT_FALSE(ScreenOverlay::OfferKey("Escape"));
    EXPECT_EQ(heard.size(), 4u);
    // Registering again moves it, once.
    ScreenOverlay::Register(&low, 20);
    // Moving low from -5 to 20 takes it from the bottom to the top, and the list still holds four
    // entries.
    EXPECT_EQ(ScreenOverlay::Registered(),
              (std::vector<ScreenOverlay*>{&mid, &later, &high, &low}));
}

TEST_F(ScreenOverlayTest, AnOverlayLeavesWhenDestroyedOrUnregistered) {
    Probe kept("kept");
    ScreenOverlay::Register(&kept);
    {
        Probe gone("gone", true);
        ScreenOverlay::Register(&gone, 1);
        EXPECT_EQ(ScreenOverlay::Registered().size(), 2u);
    }
    EXPECT_EQ(ScreenOverlay::Registered(), std::vector<ScreenOverlay*>{&kept});
    // The destroyed probe would have taken the press, so a false answer also shows that it was not
    // asked.
    EXPECT_FALSE(ScreenOverlay::OfferPress({1, 1}, screen));
    ScreenOverlay::Unregister(&kept);
    ScreenOverlay::Unregister(&kept);  // twice is harmless
    EXPECT_TRUE(ScreenOverlay::Registered().empty());
    ScreenOverlay::Register(nullptr);
    EXPECT_TRUE(ScreenOverlay::Registered().empty());
}

TEST_F(ScreenOverlayTest, AnOverlayMayDestroyAnotherWhileItIsAsked) {
    auto below = std::make_unique<Probe>("below", true);
    Probe top("top");
    // The hook frees the overlay that is next in line, in the middle of the round. That one takes
    // presses, so reaching it would turn the result true.
    top.onPress = [&] { below.reset(); };
    ScreenOverlay::Register(below.get(), 0);
    ScreenOverlay::Register(&top, 1);
    // The destroyed one is not asked (nor touched) in the same round.
    EXPECT_FALSE(ScreenOverlay::OfferPress({1, 1}, screen));
    EXPECT_EQ(heard, std::vector<std::string>{"press top"});
    ScreenOverlay::Unregister(&top);
}

}  // namespace
