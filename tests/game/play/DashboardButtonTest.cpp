// The driving screen's dashboard buttons: a click on every press, the indicator glows, the
// D/N/R gear selector with its glows and the reversing beep, and no vehicle to act on.
#include <gtest/gtest.h>

#include "PlayScreenRig.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/play/DashboardButton.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleDashboard.h"

namespace {

using pkg::DashboardKind;
using pkg::VehicleController;
using testsupport::PlayScreenRig;

// Puts the kind's name inside the parentheses, so "Abs" gives
// PlayPanel/Dashboard/DashboardButton(Abs).
std::string ButtonPath(const char* kind) {
    return std::string("PlayPanel/Dashboard/DashboardButton(") + kind + ")";
}

// The fields run right, hazard, left, and the brace lists in this file depend on that order:
// {true, false, false} means the right glow alone. The defaulted comparison lets EXPECT_EQ check
// all three at once.
struct Glows {
    bool right, hazard, left;
    friend bool operator==(const Glows&, const Glows&) = default;
};

// Reads the active flags in the order of the fields of Glows. All three are bools, so changing the
// order in only one of the two places would still compile and swap the sides.
Glows IndicatorGlows() {
    PlayUI* ui = PlayScreenRig::Ui();
    return {ui->RightSignalGlow->ActiveSelf(), ui->HazardLightGlow->ActiveSelf(),
            ui->LeftSignalGlow->ActiveSelf()};
}

TEST(DashboardButton, TheDrivingScreenCarriesEveryKindAndEachPressClicksFirst) {
    PlayScreenRig rig;
    rig.Play(1);
    std::vector<DashboardKind> found;
    for (DashboardButton* b :
         PlayScreenRig::Ui()->PlayPanel->GetComponentsInChildren<DashboardButton>(true))
        found.push_back(b->Kind);
    // Nineteen buttons, together with the loop below finding each of the values 0 to 18, means
    // each kind is there exactly once: a duplicate would leave some value without a button.
    EXPECT_EQ(found.size(), 19u);
    for (int k = 0; k <= 18; ++k) {
        EXPECT_NE(std::find(found.begin(), found.end(), DashboardKind(k)), found.end())
            << "kind " << k;
    }

    // A few kinds' vehicle side, each a press through the button as the player makes it.
    VehicleController* bus = VehicleController::ActivePlayer();
    ASSERT_TRUE(bus);
    struct Case {
        const char* kind;
        std::function<bool()> effect;
    };
    // Each effect must be false before the press and true after it, so it is worded as the
    // opposite of the starting state: the engine runs at first, hence !EngineRunning(). The cases
    // share one rig and nothing is undone between them, so a new case must not depend on a state
    // that an earlier press has changed.
    const Case cases[] = {
        {"EngineStart", [&] { return !bus->EngineRunning(); }},
        {"Headlights", [&] { return bus->Headlights(); }},
        {"Abs", [&] { return !bus->Abs; }},
        {"Neutral", [&] { return bus->Neutral(); }},
        {"QualityHigh", [] { return engine::Application::QualityLevel() == 2; }},
        {"Record", [&] { return bus->IsRecording(); }},
        {"SlowMotion", [] { return engine::Time::TimeScale() < 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_FALSE(c.effect());
        // Compared as a difference, so clicks still sounding from earlier cases do not matter.
        const int clicks = rig.EffectsPlaying();
        PlayScreenRig::Press(ButtonPath(c.kind));
        EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
        EXPECT_TRUE(c.effect());
    }
}

TEST(DashboardButton, IndicatorButtonsLightAtMostOneGlow) {
    struct Case {
        std::vector<const char*> presses;
        int mode;
        Glows glows;
    };
    // The modes are 0 for off, 1 for right, 2 for left and 3 for hazard. A second press of the
    // same button switches it off, and another button takes over from the lit one. Left, hazard,
    // hazard ends at 0, so switching the hazard lights off does not bring the left indicator back.
    const Case cases[] = {
        {{"RightIndicator"}, 1, {true, false, false}},
        {{"RightIndicator", "RightIndicator"}, 0, {false, false, false}},
        {{"LeftIndicator"}, 2, {false, false, true}},
        {{"HazardLights"}, 3, {false, true, false}},
        {{"HazardLights", "LeftIndicator"}, 2, {false, false, true}},
        {{"LeftIndicator", "HazardLights", "HazardLights"}, 0, {false, false, false}},
        {{"RightIndicator", "LeftIndicator", "RightIndicator"}, 1, {true, false, false}},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* p : c.presses) name += std::string(p) + " ";
        SCOPED_TRACE(name);
        // A new rig for each case, so that every list of presses starts from mode 0 with no glow.
        PlayScreenRig rig;
        rig.Play(1);
        EXPECT_EQ(IndicatorGlows(), (Glows{false, false, false})) << "the scene's state";
        for (const char* p : c.presses) {
            const int clicks = rig.EffectsPlaying();
            PlayScreenRig::Press(ButtonPath(p));
            EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
        }
        EXPECT_EQ(VehicleController::ActivePlayer()->IndicatorMode(), c.mode);
        EXPECT_EQ(IndicatorGlows(), c.glows);
    }
}

// Slider 0 -> 0.5 -> 0.51 -> 0: N, then R with the beep, then D without; within one position
// nothing happens at all.
TEST(DashboardButton, GearSelectorPutsTheBusInDriveNeutralOrReverse) {
    PlayScreenRig rig;
    rig.Play(1);
    PlayUI* ui = PlayScreenRig::Ui();
    engine::SceneObject* gear = ui->Gear.Get();
    auto* slider = gear->GetComponent<engine::Slider>();
    auto* selector = gear->GetComponent<DashboardButton>();
    VehicleController* bus = VehicleController::ActivePlayer();
    ASSERT_TRUE(slider && selector && bus);
    // Switched off first, so that the SemiAutomatic() check after the first slide shows that the
    // selector turned it on.
    bus->SetSemiAutomatic(false);
    EXPECT_TRUE(ui->DGlow->ActiveSelf() && !ui->NGlow->ActiveSelf() && !ui->RGlow->ActiveSelf());

    struct Step {
        float value;
        int position;
        const char* lit;  // D, N or R
        bool beep, neutral;
        int gear;  // once the timed change has run
    };
    // Position 0 is D, 1 covers 0.25 to 0.5 and 2 starts by 0.51. Neutral keeps the gear that was
    // engaged before it: the first N comes from D and reads gear 0, the last comes from R and
    // reads -1.
    const Step steps[] = {
        {0.5f, 1, "N", false, true, 0},   {0.51f, 2, "R", true, false, -1},
        {0.6f, 2, "R", true, false, -1},  {0.9f, 2, "R", true, false, -1},
        {0.0f, 0, "D", false, false, 0},  {1.0f, 2, "R", true, false, -1},
        {0.25f, 1, "N", false, true, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        const int before = selector->AppliedGearPosition();
        ASSERT_TRUE(slider->Slide(s.value));
        EXPECT_EQ(selector->AppliedGearPosition(), s.position);
        if (s.position != before) {
            EXPECT_TRUE(bus->SemiAutomatic());
        } else {
            // Must be read before the time below runs, or a change started by mistake would
            // already be over. The slide from 0.51 to 0.6 is such a case: both are position 2.
            EXPECT_FALSE(bus->ChangingGear()) << "no gear change within one position";
        }
        // Half a second lets the timed gear change finish before the gear is read.
        rig.ctx.Run(0.5);
        EXPECT_EQ(ui->DGlow->ActiveSelf(), s.lit[0] == 'D');
        EXPECT_EQ(ui->NGlow->ActiveSelf(), s.lit[0] == 'N');
        EXPECT_EQ(ui->RGlow->ActiveSelf(), s.lit[0] == 'R');
        EXPECT_EQ(rig.BeepPlaying(), s.beep);
        EXPECT_EQ(bus->Neutral(), s.neutral);
        EXPECT_EQ(bus->Gear(), s.gear);
    }
    // Within one position the glows are not even touched.
    ui->DGlow->SetActive(true);
    // Both 0.3 and the 0.25 before it are position 1, where D is dark. Had this slide refreshed
    // the glows, the one just switched on by hand would have gone out.
    ASSERT_TRUE(slider->Slide(0.3f));
    EXPECT_TRUE(ui->DGlow->ActiveSelf());
}

// A button lights with its state: at once when pressed, and on a drawn screen by the next frame
// when something else (a key) switched it; a run that draws nothing skips only the latter.
TEST(DashboardButton, ItsLookFollowsItsStateWhereverTheChangeCameFrom) {
    const engine::Color lit{0.95f, 0.75f, 0.15f, 1}, dark{0.45f, 0.45f, 0.5f, 1};
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "drawn" : "headless");
        // A global switch, set before the rig is built and put back at the end for the tests that
        // follow.
        engine::MeshBuilder::SetGeometryWanted(drawn);
        PlayScreenRig rig;
        rig.Play(1);
        const engine::Image* look =
            PlayScreenRig::At(ButtonPath("Headlights"))->GetComponent<engine::Image>();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->color, dark);
        PlayScreenRig::Press(ButtonPath("Headlights"));
        EXPECT_EQ(look->color, lit) << "a press shows at once";
        // Goes past the button, so the button's colour can only catch up by looking at the state
        // in a later frame.
        pkg::VehicleDashboard::Press(DashboardKind::Headlights);  // as the key does
        rig.ctx.Frames(1);
        EXPECT_EQ(look->color, drawn ? dark : lit);
        // The headlights are off by now in both runs, so this press turns them on. A button that
        // merely flipped its own colour would go dark in the headless run, where it still looks
        // lit.
        PlayScreenRig::Press(ButtonPath("Headlights"));
        EXPECT_EQ(look->color, lit);
    }
    engine::MeshBuilder::SetGeometryWanted(true);
}

TEST(DashboardButton, WithoutAVehicleAPressOnlyClicksAndTheSliderDoesNothing) {
    PlayScreenRig rig;
    rig.Play(1);
    PlayUI* ui = PlayScreenRig::Ui();
    VehicleController* bus = VehicleController::ActivePlayer();
    ASSERT_TRUE(bus);
    // Disabling the bus takes it out of ActivePlayer(), while the pointer stays usable for
    // checking below that nothing on it changed.
    bus->SetEnabled(false);
    ASSERT_FALSE(VehicleController::ActivePlayer());
    for (const char* kind :
         {"RightIndicator", "HazardLights", "EngineStart", "QualityLow", "GearUp"}) {
        SCOPED_TRACE(kind);
        const int clicks = rig.EffectsPlaying();
        PlayScreenRig::Press(ButtonPath(kind));
        EXPECT_EQ(rig.EffectsPlaying(), clicks + 1);
    }
    EXPECT_EQ(IndicatorGlows(), (Glows{false, false, false}));
    EXPECT_EQ(bus->IndicatorMode(), 0);
    EXPECT_TRUE(bus->EngineRunning());
    // QualityLow was pressed above, so even a button whose effect is not on the bus does nothing
    // without one.
    EXPECT_EQ(engine::Application::QualityLevel(), 1);
    auto* selector = ui->Gear->GetComponent<DashboardButton>();
    // The slider itself still moves to 1, which with a bus would mean reverse and the beep; the
    // selector stays at position 0.
    ASSERT_TRUE(ui->Gear->GetComponent<engine::Slider>()->Slide(1));
    EXPECT_EQ(selector->AppliedGearPosition(), 0);
    EXPECT_TRUE(ui->DGlow->ActiveSelf());
    EXPECT_FALSE(rig.BeepPlaying());
}

}  // namespace
