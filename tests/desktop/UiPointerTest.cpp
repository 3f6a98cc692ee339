// The pointer on the UI: what is hit (topmost, shown, taking the pointer), when a button is
// clicked, slider drags, and where rectangles land on windows of other sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "platform/desktop/UiLayout.h"
#include "platform/desktop/UiPointer.h"

using namespace engine;

namespace {

class Held : public Component, public PointerTarget {
  public:
    void OnPointerDown() override { ++downs; }
    void OnPointerUp() override { ++ups; }
    int downs = 0, ups = 0;
};

class UiPointerTest : public ::testing::Test {
  protected:
    World world;
    std::vector<std::string> clicks;
    float width = 1280, height = 720;

    SceneObject* Canvas(int sortOrder = 0) {
        SceneObject* c = Element(nullptr, "Canvas", {0, 0}, {1, 1}, {0, 0}, {0, 0});
        c->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        return c;
    }
    SceneObject* Element(SceneObject* parent, const std::string& name, Vector2 anchorMin,
                         Vector2 anchorMax, Vector2 position, Vector2 size) {
        SceneObject* o = SceneObject::Create(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return o;
    }
    // A 200x100 button centred at (x, y) of a 1280x720 canvas (y measured from the top).
    Button* MakeButton(SceneObject* parent, const std::string& name, float x, float y) {
        SceneObject* o = Element(parent, name, {0, 1}, {0, 1}, {x, -y}, {200, 100});
        o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<UiLayout::Element> Layout() { return UiLayout::Collect(world, width, height); }
    std::string HitName(Vector2 p) {
        auto layout = Layout();
        const UiLayout::Element* e = UiPointer::HitTest(layout, p);
        return e ? e->object->Name() : "";
    }
    void Click(UiPointer& pointer, Vector2 down, Vector2 up) {
        pointer.Down(Layout(), down);
        pointer.Up(Layout(), up);
    }
};

TEST_F(UiPointerTest, PressAndReleaseOnTheSameButtonClicksItOnce) {
    SceneObject* canvas = Canvas();
    MakeButton(canvas, "A", 300, 200);
    MakeButton(canvas, "B", 600, 200);
    UiPointer pointer;
    Click(pointer, {310, 210}, {320, 190});
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
    // Pressed on A, let go over B: neither is clicked.
    Click(pointer, {300, 200}, {600, 200});
    // Let go off every button.
    Click(pointer, {600, 200}, {1000, 600});
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

TEST_F(UiPointerTest, TheTopmostElementTakesThePointer) {
    SceneObject* back = Canvas(5);
    SceneObject* front = Canvas(-1);  // made later, but sorted below
    MakeButton(front, "Low", 300, 200);
    MakeButton(back, "UnderPanel", 700, 200);
    MakeButton(back, "High", 300, 200);
    // A panel drawn after the button hides it; a clear image (a resting fade) does not.
    SceneObject* panel = Element(back, "Panel", {0, 1}, {0, 1}, {700, -200}, {300, 300});
    panel->AddComponent<Image>()->color = {0, 0, 0, 0.8f};
    SceneObject* fade = Element(back, "Fade", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    fade->AddComponent<Image>()->color = {0, 0, 0, 0};
    struct Case {
        Vector2 p;
        const char* hit;
    } cases[] = {{{300, 200}, "High"}, {{700, 200}, "Panel"}, {{1100, 650}, ""}};
    for (const Case& c : cases) EXPECT_EQ(HitName(c.p), c.hit) << c.p.x << "," << c.p.y;

    UiPointer pointer;
    Click(pointer, {700, 200}, {700, 200});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiPointerTest, HiddenAndNotInteractableButtonsAreNotClicked) {
    SceneObject* canvas = Canvas();
    MakeButton(canvas, "Below", 300, 200);
    Button* greyed = MakeButton(canvas, "Greyed", 300, 200);
    greyed->SetInteractable(false);
    SceneObject* panel = Element(canvas, "Panel", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    MakeButton(panel, "InHiddenPanel", 700, 200);
    panel->SetActive(false);
    UiPointer pointer;
    // A greyed button still covers the one beneath it.
    Click(pointer, {300, 200}, {300, 200});
    Click(pointer, {700, 200}, {700, 200});
    EXPECT_TRUE(clicks.empty());
    greyed->SetInteractable(true);
    panel->SetActive(true);
    Click(pointer, {300, 200}, {300, 200});
    Click(pointer, {700, 200}, {700, 200});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Greyed", "InHiddenPanel"}));
}

TEST_F(UiPointerTest, RectanglesFollowTheWindowSize) {
    SceneObject* canvas = Canvas();
    // 100x50 in the top-right corner of the canvas, 10 units in from each edge.
    SceneObject* corner = Element(canvas, "Corner", {1, 1}, {1, 1}, {-60, -35}, {100, 50});
    corner->AddComponent<Button>();
    struct Case {
        float w, h;
        Vector2 inside, outside;
    } cases[] = {
        {1280, 720, {1265, 15}, {1165, 15}},   // the reference size: 1170..1270 x 10..60
        {2560, 1440, {2530, 30}, {2335, 30}},  // twice as big: 2340..2540 x 20..120
        {1600, 720, {1585, 15}, {1485, 15}},   // wider: 1490..1590, still in the corner
    };
    for (const Case& c : cases) {
        width = c.w;
        height = c.h;
        EXPECT_EQ(HitName(c.inside), "Corner") << c.w << "x" << c.h;
        EXPECT_EQ(HitName(c.outside), "") << c.w << "x" << c.h;
    }
}

// A pulsing button grows about its middle, and a coin turned about the vertical axis shows
// as narrower; what is drawn is what is hit.
TEST_F(UiPointerTest, ScaleAndTurnShowAsTheProjectedRectangleAboutItsMiddle) {
    SceneObject* canvas = Canvas();
    Button* b = MakeButton(canvas, "Pulse", 640, 360);  // 540..740 x 310..410
    struct Case {
        const char* what;
        Vector3 scale;
        float yaw;
        UiLayout::Rect rect;
    } cases[] = {
        {"as built", {1, 1, 1}, 0, {540, 310, 200, 100}},
        {"pulsed", {1.1f, 1.1f, 0}, 0, {530, 305, 220, 110}},
        {"turned by 60 degrees", {1, 1, 1}, 60, {590, 310, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b->Owner()->SetLocalScale(c.scale);
        b->Owner()->SetLocalRotation(Quaternion::Euler(0, c.yaw, 0));
        auto layout = Layout();
        ASSERT_EQ(layout.size(), 2u);
        EXPECT_NEAR(layout[1].rect.x, c.rect.x, 0.01f);
        EXPECT_NEAR(layout[1].rect.y, c.rect.y, 0.01f);
        EXPECT_NEAR(layout[1].rect.w, c.rect.w, 0.01f);
        EXPECT_NEAR(layout[1].rect.h, c.rect.h, 0.01f);
    }
    EXPECT_EQ(HitName({595, 360}), "Pulse");
    EXPECT_EQ(HitName({580, 360}), "") << "outside the turned coin's narrower face";
}

TEST_F(UiPointerTest, ASliderFollowsThePointerWhileHeld) {
    SceneObject* canvas = Canvas();
    // 400 wide from x 200 to 600.
    SceneObject* o = Element(canvas, "Volume", {0, 1}, {0, 1}, {400, -100}, {400, 40});
    auto* slider = o->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    std::vector<float> changes;
    slider->AddListener([&](float v) { changes.push_back(v); });
    UiPointer pointer;
    pointer.Down(Layout(), {300, 100});
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    pointer.Move(Layout(), {900, 300});  // off the slider, still held
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    pointer.Up(Layout(), {900, 300});
    pointer.Move(Layout(), {200, 100});  // no longer held
    EXPECT_FLOAT_EQ(slider->Value(), 10);
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 10}));

    slider->SetInteractable(false);
    pointer.Down(Layout(), {200, 100});
    EXPECT_FLOAT_EQ(slider->Value(), 10);
}

TEST_F(UiPointerTest, HeldControlsHearPressAndLetGo) {
    SceneObject* canvas = Canvas();
    SceneObject* pedal = Element(canvas, "Gas", {0, 1}, {0, 1}, {300, -200}, {200, 100});
    auto* held = pedal->AddComponent<Held>();
    UiPointer pointer;
    pointer.Down(Layout(), {300, 200});
    EXPECT_EQ(held->downs, 1);
    EXPECT_EQ(held->ups, 0);
    pointer.Up(Layout(), {900, 600});  // let go elsewhere
    EXPECT_EQ(held->ups, 1);
    pointer.Down(Layout(), {300, 200});
    pointer.Cancel();  // the window lost the pointer
    EXPECT_EQ(held->ups, 2);
}

}  // namespace
