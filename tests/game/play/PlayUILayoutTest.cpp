// The driving controls' layouts: by stored control type and side, the controls that move go
// onto their placeholders and every other control keeps its scene placement.
#include <gtest/gtest.h>

#include <map>

#include "PlayScreenRig.h"
#include "engine/core/Log.h"

namespace {

using testsupport::PlayScreenRig;

// Compares where the six driving controls end up for each stored control type and side. A first
// run with nothing stored records the scene's own placement by value; each case then loads the
// play screen with its settings and checks every control against its placeholder or against that
// record. The checks run twice, once after loading and once after a further ApplySettings, so a
// layout that drifts when applied again fails.
struct Placement {
    engine::Vector2 anchorMin, anchorMax, pivot;
    engine::Vector3 world;
};

Placement Of(const engine::RectTransform& r) {
    return {r.anchorMin, r.anchorMax, r.pivot, r.WorldPosition()};
}

// Anchors and pivot must match exactly, since a move copies them; the world position is computed,
// so it gets a small tolerance.
void ExpectSame(const Placement& a, const Placement& b, const std::string& what) {
    EXPECT_EQ(a.anchorMin, b.anchorMin) << what;
    EXPECT_EQ(a.anchorMax, b.anchorMax) << what;
    EXPECT_EQ(a.pivot, b.pivot) << what;
    EXPECT_LT(engine::Vector3::Distance(a.world, b.world), 1e-3f) << what;
}

// The keys are the names used in the cases' moves. The pointers are good only while this play
// screen lives, so the map is built anew for each rig.
std::map<std::string, engine::RectTransform*> Controls(PlayUI& ui) {
    return {{"Gas", ui.Gas.Get()},
            {"Brake", ui.Brake.Get()},
            {"RightButton", ui.RightButton.Get()},
            {"LeftButton", ui.LeftButton.Get()},
            {"Steering", ui.Steering.Get()},
            {"Gear", ui.Gear->GetComponent<engine::RectTransform>()}};
}

TEST(PlayUILayout, EachTypeAndSideMovesItsControlsOntoTheirPlaceholders) {
    struct Case {
        int type, side;
        std::map<std::string, std::string> moves;  // control -> placeholder
        // True only for type 1 with side 1, the one layout expected to write to the log.
        bool logs = false;
    };
    const Case cases[] = {
        {0, 0, {}},
        {0,
         1,
         {{"Gas", "GasPositionInRightControl"},
          {"Brake", "BrakePositionInRightControl"},
          {"RightButton", "RightButtonPositionInRightControl"},
          {"LeftButton", "LeftButtonPositionInRightControl"},
          {"Gear", "GearPositionInRightControl"}}},
        {1, 0, {}},
        {1,
         1,
         {{"Gas", "GasPositionInRightControl"},
          {"Brake", "BrakePositionInRightControl"},
          {"Gear", "GearPositionInRightControl"},
          {"Steering", "SteeringPositionInRightControl"}},
         true},
        {2, 0, {{"Brake", "BrakePositionInTiltLeftControl"}}},
        {2,
         1,
         {{"Gas", "GasPositionInRightControl"},
          {"Brake", "BrakePositionInTiltRightControl"},
          {"Gear", "GearPositionInRightControl"}}},
        // Out of range: nothing moves and nothing is logged.
        {3, 0, {}},
        {3, 1, {}},
        {0, 2, {}},
        {1, -1, {}},
    };
    // The scene placement, as a run with nothing stored shows it.
    std::map<std::string, Placement> scene;
    {
        // The block ends this rig before the first case builds its own; the record survives
        // because Of copies values and keeps no pointer.
        PlayScreenRig rig;
        rig.Play(1);
        for (auto& [name, rect] : Controls(*PlayScreenRig::Ui())) scene[name] = Of(*rect);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " side " + std::to_string(c.side));
        PlayScreenRig rig;
        // Stored after the rig has booted and before Play, so the screen finds them when it loads.
        engine::Prefs::SetInt("ControlType", c.type);
        engine::Prefs::SetInt("ControlSide", c.side);
        // Drops the boot messages, so only what loading the screen logs is looked at.
        engine::Log::ClearMemory();
        rig.Play(1);
        PlayUI& ui = *PlayScreenRig::Ui();
        EXPECT_EQ(engine::Log::Contains("RightControl"), c.logs);
        for (int call = 1; call <= 2; ++call) {
            if (call == 2) ui.ApplySettings();  // a second call leaves everything where it is
            for (auto& [name, rect] : Controls(ui)) {
                auto move = c.moves.find(name);
                // A control the case does not list must still match the scene's record, anchors
                // and pivot included.
                if (move == c.moves.end()) {
                    ExpectSame(Of(*rect), scene[name],
                               name + " kept, call " + std::to_string(call));
                    continue;
                }
                engine::SceneObject* place = PlayScreenRig::At("PlayPanel/" + move->second);
                ASSERT_TRUE(place);
                // Read from the live placeholder on each pass, so the test holds no coordinates of
                // its own.
                const Placement want = Of(*place->GetComponent<engine::RectTransform>());
                ExpectSame(Of(*rect), want, name + " onto " + move->second);
                // Without this, a placeholder lying on the control's original spot would let a
                // control that never moved pass.
                EXPECT_FALSE(scene[name].world == want.world) << "the placeholder is elsewhere";
            }
        }
        // Moves only: every control is still shown or hidden as the scene made it.
        for (auto& [name, rect] : Controls(ui)) {
            // The wheel stays hidden and the other five stay shown in every case, even for type 1
            // with side 1, which moves the wheel.
            const bool wheel = name == "Steering";
            EXPECT_EQ(rect->Owner()->ActiveSelf(), !wheel) << name << " in touch-button mode";
        }
    }
}

}  // namespace
