// The driving screen's HUD as a player meets it, in every control layout and at several window
// sizes: no element covers another, and none covers the middle where the bus is drawn.
#include <gtest/gtest.h>

#include <set>

#include "PlayScreenRig.h"
#include "game/play/HudLayout.h"
#include "packages/vehicle/MobileControls.h"

namespace {

using testsupport::PlayScreenRig;

TEST(HudLayout, NoElementOverlapsAnotherOrTheBusInAnyControlLayoutOrWindowSize) {
    struct Case {
        int type, side;
        std::vector<std::string> shown;  // a few that must be among the boxes
    };
    const Case cases[] = {
        {0, 0, {"LeftButton", "RightButton", "Gas", "Brake", "Gear"}},
        {0, 1, {"LeftButton", "RightButton", "Gas", "Brake", "Gear"}},
        {1, 0, {"Steering", "Gas", "Brake", "Gear"}},
        {1, 1, {"Steering", "Gas", "Brake", "Gear"}},
        {2, 0, {"Gas", "Brake", "Gear"}},
        {2, 1, {"Gas", "Brake", "Gear"}},
    };
    // The canvas's own shape and its double, and a wider and a squarer window, where the
    // corner-anchored controls keep to the corners.
    const std::pair<float, float> sizes[] = {{1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}};
    for (const Case& c : cases) {
        PlayScreenRig rig;
        engine::Prefs::SetInt("ControlType", c.type);
        engine::Prefs::SetInt("ControlSide", c.side);
        // As the menu's set-up leaves the package's mode: type 0, 1, 2 are modes 0, 2, 1.
        const int modes[] = {0, 2, 1};
        pkg::MobileControls::SetMode(modes[c.type]);
        PlayUI* ui = rig.Play(1);
        ASSERT_TRUE(ui);
        // Everything that can show while driving, shown at once: the gauge, the minimap and the
        // stop finder's pointer come and go in play.
        engine::SceneObject* canvas = ui->Owner()->Parent();
        for (const char* name : {"ParkingImage", "MiniMapRenderer"})
            canvas->FindChild(name)->SetActive(true);
        rig.ctx.Frames(1);  // the gauge's label follows it
        if (engine::SceneObject* pointer = ui->Owner()->Find("PlayPanel/StopFinder/Pointer"))
            pointer->SetActive(true);
        for (auto [w, h] : sizes) {
            SCOPED_TRACE("type " + std::to_string(c.type) + " side " + std::to_string(c.side) +
                         " at " + std::to_string(static_cast<int>(w)) + "x" +
                         std::to_string(static_cast<int>(h)));
            const auto boxes = HudLayout::Boxes(canvas, w, h);
            std::set<std::string> names;
            for (const auto& b : boxes) {
                names.insert(b.name);
                // Inside the window.
                EXPECT_GE(b.rect.x, 0) << b.name;
                EXPECT_GE(b.rect.y, 0) << b.name;
                EXPECT_LE(b.rect.x + b.rect.w, w + 0.5f) << b.name;
                EXPECT_LE(b.rect.y + b.rect.h, h + 0.5f) << b.name;
            }
            std::vector<std::string> wanted = c.shown;
            for (const char* always :
                 {"TimeText", "Dashboard", "ParkingImage", "GaugeLabel", "MiniMapRenderer",
                  "OnPauseClick", "OnHeadlightsOnOff", "StopFinder", "DashboardFold"})
                wanted.push_back(always);
            for (const std::string& n : wanted) EXPECT_TRUE(names.count(n)) << n << " not drawn";
            const auto problems = HudLayout::Problems(boxes, HudLayout::BusRegion(w, h));
            for (const std::string& p : problems) ADD_FAILURE() << p;
        }
    }
    pkg::MobileControls::SetMode(0);
}

}  // namespace
