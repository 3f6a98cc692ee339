// The gamepad's highlight: d-pad moves between pressable, uncovered buttons; A presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "platform/desktop/UiFocus.h"
#include "platform/desktop/UiLayout.h"

using namespace engine;

namespace {

class UiFocusTest : public ::testing::Test {
  protected:
    World world;
    SceneObject* canvas = nullptr;
    std::vector<std::string> clicks;

    void SetUp() override {
        canvas = SceneObject::Create("Canvas");
        auto* rt = canvas->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        canvas->AddComponent<Canvas>();
    }
    // A 100x60 element centred at (x, y) from the canvas's top-left.
    SceneObject* Element(const std::string& name, float x, float y) {
        SceneObject* o = SceneObject::Create(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->anchoredPosition = {x, -y};
        rt->sizeDelta = {100, 60};
        o->AddComponent<Image>();
        return o;
    }
    Button* MakeButton(const std::string& name, float x, float y) {
        auto* b = Element(name, x, y)->AddComponent<Button>();
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<UiLayout::Element> Layout() { return UiLayout::Collect(world, 1280, 720); }
    std::string FocusedName(const UiFocus& f) {
        auto layout = Layout();
        const UiLayout::Element* e = f.Focused(layout);
        return e ? e->object->Name() : "";
    }
};

TEST_F(UiFocusTest, TheDpadWalksTheButtonsAndAPressesTheHighlightedOne) {
    // Play      Shop      Quit
    // Settings            Greyed
    //           Covered (under a panel)
    MakeButton("Play", 200, 200);
    MakeButton("Shop", 500, 210);
    MakeButton("Quit", 800, 200);
    MakeButton("Settings", 200, 400);
    MakeButton("Greyed", 800, 400)->SetInteractable(false);
    MakeButton("Covered", 500, 600);
    Element("Panel", 500, 600);

    UiFocus focus;
    auto layout = Layout();
    EXPECT_FALSE(focus.Press(layout));
    struct Step {
        float dx, dy;
        const char* lands;
    } steps[] = {
        {1, 0, "Play"},                                      // the first move lands top-left
        {1, 0, "Shop"},     {1, 0, "Quit"}, {1, 0, "Quit"},  // nothing further right
        {0, 1, "Settings"},  // the greyed and the covered button are skipped
        {0, -1, "Play"},     // straight up beats the nearer one off to the side
        {0, 1, "Settings"},
    };
    for (const Step& s : steps) {
        focus.Move(Layout(), s.dx, s.dy);
        EXPECT_EQ(FocusedName(focus), s.lands) << s.dx << "," << s.dy;
    }
    EXPECT_TRUE(focus.Press(Layout()));
    EXPECT_EQ(clicks, std::vector<std::string>{"Settings"});

    // A highlighted button that gets hidden is not pressed.
    canvas->FindChild("Settings")->SetActive(false);
    EXPECT_FALSE(focus.Press(Layout()));
    EXPECT_EQ(clicks.size(), 1u);
}

// Tab reads rows top to bottom, each left to right (a row's middles may differ a little), skips
// what cannot be pressed or is veiled, and goes round; Shift+Tab walks back.
TEST_F(UiFocusTest, TabStepsInReadingOrderAndGoesRound) {
    MakeButton("Shop", 500, 210);
    MakeButton("Play", 200, 200);
    MakeButton("Quit", 800, 195);
    MakeButton("Settings", 200, 400);
    MakeButton("Greyed", 500, 400)->SetInteractable(false);
    MakeButton("Pedal", 800, 400)->Owner()->GetComponent<RectTransform>()->veiled = true;
    MakeButton("Exit", 800, 600);

    UiFocus focus;
    std::vector<std::string> forward, back;
    for (int i = 0; i < 6; ++i) {
        focus.Step(Layout(), true);
        forward.push_back(FocusedName(focus));
    }
    EXPECT_EQ(forward,
              (std::vector<std::string>{"Play", "Shop", "Quit", "Settings", "Exit", "Play"}));
    for (int i = 0; i < 2; ++i) {
        focus.Step(Layout(), false);
        back.push_back(FocusedName(focus));
    }
    EXPECT_EQ(back, (std::vector<std::string>{"Exit", "Settings"}));
    EXPECT_TRUE(focus.Press(Layout()));
    EXPECT_EQ(clicks, std::vector<std::string>{"Settings"});
}

}  // namespace
