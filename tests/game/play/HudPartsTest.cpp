// The driving screen's read-outs worked out from the game's state: what ended the level and the
// best time kept for it, where an off-screen stop lies, the gear letter, which control lights,
// and the layout check's verdicts on a few rectangles.
#include <gtest/gtest.h>

#include "engine/store/Prefs.h"
#include "game/play/ControlLight.h"
#include "game/play/GaugeLabel.h"
#include "game/play/HudLayout.h"
#include "game/play/LevelResult.h"
#include "game/play/Speedometer.h"
#include "game/play/StopFinder.h"
#include "support/GameTestContext.h"

namespace {

using Cause = LevelResult::Cause;

TEST(LevelResult, TheFirstCauseAfterAResetStandsWithItsTime) {
    LevelResult::Reset();
    EXPECT_EQ(LevelResult::Last(), Cause::None);
    LevelResult::Record(Cause::Worker, 42);
    LevelResult::Record(Cause::Water, 50);  // the bus rolls on into the river
    EXPECT_EQ(LevelResult::Last(), Cause::Worker);
    EXPECT_EQ(LevelResult::TimeUsed(), 42);
    LevelResult::Reset();
    LevelResult::Record(Cause::TimeUp, -3);
    EXPECT_EQ(LevelResult::TimeUsed(), 0);
    LevelResult::Reset();

    EXPECT_EQ(LevelResult::FromFailReason("Water"), Cause::Water);
    EXPECT_EQ(LevelResult::FromFailReason("Protestor"), Cause::Worker);
    EXPECT_EQ(LevelResult::FromFailReason("Gate"), Cause::None);
    EXPECT_EQ(LevelResult::Text(Cause::Water), "The bus fell into the river");
    EXPECT_EQ(LevelResult::Text(Cause::Worker), "You hit a worker");
    EXPECT_EQ(LevelResult::Text(Cause::TimeUp), "Time is up");
    EXPECT_EQ(LevelResult::Text(Cause::None), "");
}

TEST(LevelResult, ABestTimeIsKeptOnlyWhenItIsBetter) {
    struct Case {
        int stored;  // 0: nothing stored
        int offered;
        bool kept;
        int after;
    };
    const Case cases[] = {
        {0, 95, true, 95},   {100, 95, true, 95}, {95, 95, false, 95},
        {90, 95, false, 90}, {0, 0, false, 0},    {0, -4, false, 0},  // no time is no best time
        {-7, 80, true, 80},  // a damaged stored value counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " then " + std::to_string(c.offered));
        testsupport::GameTestContext ctx;
        if (c.stored != 0) engine::Prefs::SetInt("BestTimeCityLevel3", c.stored);
        EXPECT_EQ(LevelResult::OfferTime("CityLevel3", c.offered), c.kept);
        EXPECT_EQ(LevelResult::NewBest(), c.kept);
        EXPECT_EQ(LevelResult::BestTime("CityLevel3"), c.after);
        // Another level's time and the game state's keys are left alone.
        EXPECT_EQ(LevelResult::BestTime("CityLevel4"), 0);
        EXPECT_FALSE(engine::Prefs::HasKey("CityLevel3IsCompleted"));
    }
    EXPECT_EQ(LevelResult::Clock(0), "0:00");
    EXPECT_EQ(LevelResult::Clock(75), "1:15");
    EXPECT_EQ(LevelResult::Clock(600), "10:00");
    EXPECT_EQ(LevelResult::Clock(-1), "--:--");
}

TEST(StopFinder, AStopIsInViewOnlyInsideTheCamerasFieldAndOtherwiseHasABearing) {
    struct Case {
        engine::Vector3 point;
        bool inView;
        float heading;
    };
    // A camera at the origin looking along +z, 60 degrees high at 16:9.
    const Case cases[] = {
        {{0, 0, 50}, true, 0},   {{20, 0, 50}, true, 21.8f}, {{60, 0, 50}, false, 50.19f},
        {{50, 0, 0}, false, 90}, {{-50, 0, 0}, false, -90},  {{0, 0, -50}, false, 180},
        {{0, 40, 50}, false, 0}, {{0, 0, 0.05f}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + " " + std::to_string(c.point.y) + " " +
                     std::to_string(c.point.z));
        const auto b = StopFinder::Look({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 60, 16.0f / 9, c.point);
        EXPECT_EQ(b.inView, c.inView);
        // Straight behind is as much -180 as 180.
        if (c.heading == 180) {
            EXPECT_NEAR(std::fabs(b.heading), 180, 0.1f);
        } else {
            EXPECT_NEAR(b.heading, c.heading, 0.1f);
        }
    }
    // The same stop seen from a camera turned right lies to the left.
    const auto turned =
        StopFinder::Look({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 60, 16.0f / 9, {0, 0, 50});
    EXPECT_NEAR(turned.heading, -90, 0.1f);

    EXPECT_EQ(StopFinder::DistanceLabel(0), "0 m");
    EXPECT_EQ(StopFinder::DistanceLabel(124), "120 m");
    EXPECT_EQ(StopFinder::DistanceLabel(996), "1000 m");
    EXPECT_EQ(StopFinder::DistanceLabel(1260), "1.3 km");
    EXPECT_EQ(StopFinder::DistanceLabel(-5), "0 m");
}

TEST(DrivingReadouts, GearLettersGaugeWordsAndLitControlsFollowTheBus) {
    EXPECT_EQ(Speedometer::GearLetter(0, false), "D");
    EXPECT_EQ(Speedometer::GearLetter(3, false), "D");
    EXPECT_EQ(Speedometer::GearLetter(-1, false), "R");
    EXPECT_EQ(Speedometer::GearLetter(-1, true), "N");
    EXPECT_EQ(Speedometer::GearLetter(2, true), "N");

    EXPECT_EQ(GaugeLabel::For(true, false), "Stop here");
    EXPECT_EQ(GaugeLabel::For(false, true), "Boarding");
    EXPECT_EQ(GaugeLabel::For(true, true), "Boarding");
    EXPECT_EQ(GaugeLabel::For(false, false), "");

    using pkg::MobileButton;
    struct Case {
        pkg::DriverInput input;
        bool gas, brake, left, right;
    };
    const Case cases[] = {
        {{0, 0, 0, false}, false, false, false, false},
        {{1, 0, 0, false}, true, false, false, false},
        {{0, 0.6f, 0, false}, false, true, false, false},
        {{0.5f, 0, -1, false}, true, false, true, false},
        {{0, 0, 0.8f, false}, false, false, false, true},
        {{0.05f, 0.05f, 0.05f, false}, false, false, false, false},  // the stick's rest wobble
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlLight::Held(MobileButton::Gas, c.input), c.gas);
        EXPECT_EQ(ControlLight::Held(MobileButton::Brake, c.input), c.brake);
        EXPECT_EQ(ControlLight::Held(MobileButton::Left, c.input), c.left);
        EXPECT_EQ(ControlLight::Held(MobileButton::Right, c.input), c.right);
    }
}

TEST(HudLayout, ProblemsNameEveryOverlapAndEveryBoxOverTheBus) {
    const HudLayout::Rect bus = HudLayout::BusRegion(1000, 1000);
    EXPECT_EQ(bus.x, 360);
    EXPECT_EQ(bus.y, 360);
    const std::vector<HudLayout::Box> boxes = {
        {"A", {0, 0, 100, 100}},    {"B", {100, 0, 100, 100}},  // touches A along an edge only
        {"C", {150, 50, 100, 100}},                             // overlaps B
        {"D", {600, 900, 50, 50}},                              // over the bus region's bottom
        {"E", {900, 0, 100, 100}},
    };
    EXPECT_EQ(HudLayout::Problems(boxes, bus),
              (std::vector<std::string>{"B overlaps C", "D covers the bus"}));
}

}  // namespace
