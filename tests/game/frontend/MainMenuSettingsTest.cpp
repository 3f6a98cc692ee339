// The settings panel: what a new menu shows and applies for each stored value, the choice and
// toggle buttons with the values they accept, and the camera distance rounded down.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "MenuRig.h"
#include "engine/core/Application.h"
#include "engine/store/PreferenceStore.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using testsupport::MenuRig;
using Glow = Ref<SceneObject> MainMenu::*;

// Planted before the code under test runs, so finding 3 afterwards means nothing wrote a mode. The
// modes the cases expect from listed control types are 0, 1 and 2, so 3 cannot be mistaken for one
// of them.
constexpr int kUntouchedMode = 3;     // a mode the menu never sets
// Works like the mode above: the listed graphics choices give levels 0 to 2, so a 7 that is still
// there shows that the level was left alone.
constexpr int kUntouchedQuality = 7;  // a level the menu never sets

// One preference written before the menu opens. A key that a case does not list stays unwritten,
// so the menu's default for it is what gets checked.
struct Stored {
    const char* key;
    int value;
};

// Each case gets its own rig, so nothing stored by one reaches the next. The stored values are
// checked both as shown (glows, slider, ticks) and as applied (control mode, quality level).
TEST(MainMenuSettings, ANewMenuShowsAndAppliesWhatIsStored) {
    struct Case {
        const char* name;
        std::vector<Stored> stored;
        // Shown (1) or hidden (0), in the order of kGlows.
        std::vector<int> glows;
        // What must be in force after opening. The first row expects 0 and 1 with nothing stored,
        // so the defaults have to be applied and not merely lit.
        int mode, quality;
        float cameraFar;
        int traffic, map, arrow;
    };
    // Sound on stands before sound off and random before default, so a position here is not the
    // stored value. The first row's leading 1, 0, 0, 1 reads as sound on and default music. Each
    // case needs twelve entries in this order, because the loop indexes its list without a bounds
    // check.
    const Glow kGlows[] = {
        &MainMenu::SoundOnGlow,     &MainMenu::SoundOffGlow,     &MainMenu::RandomGlow,
        &MainMenu::DefaultGlow,     &MainMenu::TouchControlGlow, &MainMenu::SteeringControlGlow,
        &MainMenu::TiltControlGlow, &MainMenu::LeftControlGlow,  &MainMenu::RightControlGlow,
        &MainMenu::LowGlow,         &MainMenu::MediumGlow,       &MainMenu::HighGlow};
    // clang-format off
    const Case cases[] = {
        {"first start", {}, {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0}, 0, 1, 250, 1, 1, 0},
        {"tilt, right, low and the rest turned round",
         {{"GameSound", 0}, {"GameMusic", 1}, {"ControlType", 2}, {"ControlSide", 1},
          {"Graphics", 0}, {"CameraFar", 600}, {"Traffic", 0}, {"MiniMap", 0}, {"Arrow", 1}},
         {0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0},
         1, 0, 600, 0, 0, 1},
        {"steering wheel and high",
         {{"ControlType", 1}, {"Graphics", 2}},
         {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1},
         2, 2, 250, 1, 1, 0},
        // Values no part of the game stores: the glows stay as the scene set them up, the mode
        // and the quality level are not touched, and a tick shows only for exactly 1.
        {"values outside the lists",
         {{"GameSound", 5}, {"GameMusic", 3}, {"ControlType", 7}, {"ControlSide", 4},
          {"Graphics", 9}, {"Traffic", 2}, {"MiniMap", -1}},
         {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0},
         kUntouchedMode, kUntouchedQuality, 250, 0, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        for (const Stored& s : c.stored) engine::Prefs::SetInt(s.key, s.value);
        // Both markers have to be in place before Open, since opening is the step that may replace
        // them. Set any later, they would hide what the menu applied.
        pkg::MobileControls::SetMode(kUntouchedMode);
        engine::Application::SetQualityLevel(kUntouchedQuality);
        MainMenu* menu = rig.Open();
        ASSERT_TRUE(menu);
        for (size_t i = 0; i < std::size(kGlows); ++i)
            EXPECT_EQ((menu->*kGlows[i])->ActiveSelf(), c.glows[i] == 1) << "glow " << i;
        EXPECT_EQ(pkg::MobileControls::Mode(), c.mode);
        EXPECT_EQ(engine::Application::QualityLevel(), c.quality);
        EXPECT_FLOAT_EQ(menu->CameraFarSlider->Value(), c.cameraFar);
        EXPECT_EQ(menu->TrafficTick->ActiveSelf(), c.traffic == 1);
        EXPECT_EQ(menu->MapTick->ActiveSelf(), c.map == 1);
        EXPECT_EQ(menu->ArrowTick->ActiveSelf(), c.arrow == 1);
    }
}

// Runs one operation per fresh menu and checks its four effects together: the click, the stored
// value, the lit glow, and the mode or level applied. A value outside the list may cause only the
// click.
TEST(MainMenuSettings, ChoiceButtonsStoreAndLightListedValuesAndOnlyClickForOthers) {
    struct Case {
        const char* name;
        void (MainMenu::*op)(int);
        int arg;
        const char* key;
        std::vector<Glow> glows;
        // For a listed value this equals the argument, because the glow lists below are ordered by
        // stored value. Tilt, for example, has argument 2 and chosen 2, which lights the third
        // control glow, while the mode it applies is 1.
        int chosen;  // index into glows, -1: a value outside the list
        int mode, quality;
    };
    // Ordered by stored value, off (0) before on (1), unlike kGlows in the test above. Swapping
    // the two would make the sound cases expect the wrong glow.
    const std::vector<Glow> sound = {&MainMenu::SoundOffGlow, &MainMenu::SoundOnGlow};
    const std::vector<Glow> music = {&MainMenu::DefaultGlow, &MainMenu::RandomGlow};
    const std::vector<Glow> control = {&MainMenu::TouchControlGlow, &MainMenu::SteeringControlGlow,
                                       &MainMenu::TiltControlGlow};
    const std::vector<Glow> side = {&MainMenu::LeftControlGlow, &MainMenu::RightControlGlow};
    const std::vector<Glow> quality = {&MainMenu::LowGlow, &MainMenu::MediumGlow,
                                       &MainMenu::HighGlow};
    const int m = kUntouchedMode, q = kUntouchedQuality;
    const Case cases[] = {
        {"sound off", &MainMenu::SetSound, 0, "GameSound", sound, 0, m, q},
        {"sound on", &MainMenu::SetSound, 1, "GameSound", sound, 1, m, q},
        {"sound 2", &MainMenu::SetSound, 2, "GameSound", sound, -1, m, q},
        {"music random", &MainMenu::SetMusic, 1, "GameMusic", music, 1, m, q},
        {"music -1", &MainMenu::SetMusic, -1, "GameMusic", music, -1, m, q},
        // The stored type 0, 1, 2 is the package's touch-button (0), wheel (2), tilt (1) mode.
        {"touch buttons", &MainMenu::SetControl, 0, "ControlType", control, 0, 0, q},
        {"steering wheel", &MainMenu::SetControl, 1, "ControlType", control, 1, 2, q},
        {"tilt", &MainMenu::SetControl, 2, "ControlType", control, 2, 1, q},
        {"control 3", &MainMenu::SetControl, 3, "ControlType", control, -1, m, q},
        {"right side", &MainMenu::SetControlSide, 1, "ControlSide", side, 1, m, q},
        {"side 2", &MainMenu::SetControlSide, 2, "ControlSide", side, -1, m, q},
        {"low", &MainMenu::SetQuality, 0, "Graphics", quality, 0, m, 0},
        {"high", &MainMenu::SetQuality, 2, "Graphics", quality, 2, m, 2},
        {"quality 3", &MainMenu::SetQuality, 3, "Graphics", quality, -1, m, q},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        MainMenu* menu = rig.Open();
        ASSERT_TRUE(menu);
        // Planted after Open here, because opening applies a mode and a level of its own: with
        // nothing stored they are 0 and 1. Markers set earlier would be gone before the button is
        // pressed.
        pkg::MobileControls::SetMode(kUntouchedMode);
        engine::Application::SetQualityLevel(kUntouchedQuality);
        // The glows as the opened menu shows them, kept for the cases outside the list, where each
        // one must look the same after the press.
        std::vector<bool> before;
        for (Glow g : c.glows) before.push_back((menu->*g)->ActiveSelf());
        const int clicks = rig.EffectsPlaying();
        (menu->*c.op)(c.arg);
        EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
        // The case writes no preference itself, so for a refused value the mere presence of the
        // key would show that the press stored something.
        if (c.chosen >= 0)
            EXPECT_EQ(rig.StoredInt(c.key), c.arg);
        else
            EXPECT_FALSE(engine::Prefs::HasKey(c.key));
        for (size_t i = 0; i < c.glows.size(); ++i) {
            // A listed value lights its own glow and puts out the others in the group. With chosen
            // at -1 the comparison falls back to the state before the press.
            const bool want = c.chosen >= 0 ? static_cast<int>(i) == c.chosen : before[i];
            EXPECT_EQ((menu->*c.glows[i])->ActiveSelf(), want) << "glow " << i;
        }
        EXPECT_EQ(pkg::MobileControls::Mode(), c.mode);
        EXPECT_EQ(engine::Application::QualityLevel(), c.quality);
    }
}

// Presses each toggle twice on one menu. The first press is checked against the table, the second
// against the opposite value.
TEST(MainMenuSettings, TogglesTurnZeroAndOneRoundAndLeaveOtherValues) {
    struct Case {
        const char* name;
        void (MainMenu::*op)();
        const char* key;
        Glow tick;
        // The defaults can be read from the rows that use -1: traffic and minimap go to 0 on the
        // first press, so they start at 1, while the arrow goes to 1 and so starts at 0.
        int stored;  // -1: never written, the default counts
        int after;
    };
    const Case cases[] = {
        {"traffic by default", &MainMenu::SetTraffic, "Traffic", &MainMenu::TrafficTick, -1, 0},
        {"traffic off", &MainMenu::SetTraffic, "Traffic", &MainMenu::TrafficTick, 0, 1},
        {"traffic 2", &MainMenu::SetTraffic, "Traffic", &MainMenu::TrafficTick, 2, 2},
        {"minimap by default", &MainMenu::SetMiniMap, "MiniMap", &MainMenu::MapTick, -1, 0},
        {"arrow by default", &MainMenu::SetArrow, "Arrow", &MainMenu::ArrowTick, -1, 1},
        {"arrow on", &MainMenu::SetArrow, "Arrow", &MainMenu::ArrowTick, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        if (c.stored >= 0) engine::Prefs::SetInt(c.key, c.stored);
        MainMenu* menu = rig.Open();
        ASSERT_TRUE(menu);
        const bool tickBefore = (menu->*c.tick)->ActiveSelf();
        const int clicks = rig.EffectsPlaying();
        (menu->*c.op)();
        EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
        EXPECT_EQ(rig.StoredInt(c.key), c.after);
        // After 0 or 1 the tick must match the stored value. For a stored 2 the press changes
        // nothing, so the tick must stay as it was when the menu opened.
        const bool tick = c.after == 0 || c.after == 1 ? c.after == 1 : tickBefore;
        EXPECT_EQ((menu->*c.tick)->ActiveSelf(), tick);
        // Twice gives the first value back.
        (menu->*c.op)();
        // With traffic by default, the first press leaves 0 and the second must store 1 - 0 = 1
        // and show the tick. The case that holds 2 has no opposite and is left out.
        if (c.after == 0 || c.after == 1) {
            EXPECT_EQ(rig.StoredInt(c.key), 1 - c.after);
            EXPECT_EQ((menu->*c.tick)->ActiveSelf(), c.after == 0);
        }
    }
}

TEST(MainMenuSettings, TheCameraDistanceIsStoredRoundedDownWithoutAClick) {
    MenuRig rig;
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    struct Case {
        float value;
        int stored;
    };
    // The fractions tell rounding down from rounding to nearest: 612.9 would become 613 and
    // 999.999 would become 1000 if the nearest whole number were taken.
    const Case cases[] = {{612.9f, 612}, {250.5f, 250}, {100.01f, 100}, {999.999f, 999}};
    for (const Case& c : cases) {
        const int clicks = rig.EffectsPlaying();
        // No menu operation is called here, so the value can reach the store only through the
        // menu's reaction to the slider moving.
        menu->CameraFarSlider->SetValue(c.value);
        EXPECT_EQ(rig.StoredInt("CameraFar"), c.stored) << c.value;
        EXPECT_EQ(rig.EffectsPlaying(), clicks);
    }
}

// Showing the stored distance must not store it again: a value outside the slider's range
// (or none at all) stays as it is however often the menu opens.
TEST(MainMenuSettings, OpeningTheMenuLeavesTheStoredCameraDistanceAlone) {
    // -1 stands for no stored value. 50 and 5000 lie outside the slider's range, where a value
    // written back after being limited to that range would differ from the stored one.
    for (const int stored : {-1, 50, 5000, 612}) {
        SCOPED_TRACE(stored);
        MenuRig rig;
        if (stored >= 0) engine::Prefs::SetInt("CameraFar", stored);
        ASSERT_TRUE(rig.Open());
        EXPECT_EQ(engine::Prefs::HasKey("CameraFar"), stored >= 0);
        if (stored >= 0) {
            EXPECT_EQ(rig.StoredInt("CameraFar"), stored);
        }
    }
}

// Like every other setting, the distance must survive the game being killed right after the move:
// a second store opened on the same file, as the next run would, must find it.
TEST(MainMenuSettings, TheCameraDistanceIsOnDiskAsSoonAsTheSliderMoves) {
    MenuRig rig;
    MainMenu* menu = rig.Open();
    ASSERT_TRUE(menu);
    // The second move shows that every change is written out, not just the first one after
    // opening.
    for (const float value : {612.9f, 300.0f}) {
        menu->CameraFarSlider->SetValue(value);
        std::string problem;
        // Opened while the rig is still alive, so nothing that is saved only on shutdown can help
        // the check to pass.
        const auto onDisk =
            engine::PreferenceStore::Open(rig.ctx.Dir() / engine::Prefs::kFileName, &problem);
        ASSERT_EQ(problem, "");
        // The fallback of -1 matches neither expected number, so a missing key fails. The cast
        // drops the fraction, giving 612 and 300.
        EXPECT_EQ(onDisk->GetInt("CameraFar", -1), static_cast<int>(value));
    }
}

}  // namespace
