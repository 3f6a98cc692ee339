// Which element a pointer lands on, and whether a button is uncovered: what the window clicks
// and what a headless run may press are the same thing.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

using namespace engine;

namespace {

SceneObject* MakeCanvas(const std::string& name, int sortOrder) {
    SceneObject* canvas = SceneObject::Create(name);
    auto* rt = canvas->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    canvas->AddComponent<Canvas>()->sortOrder = sortOrder;
    return canvas;
}

// A w x h element centred at (x, y) from the canvas's top-left, with an image.
SceneObject* MakeElement(SceneObject* parent, const std::string& name, float x, float y, float w,
                         float h) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {w, h};
    o->AddComponent<Image>()->color = {0, 0, 0, 1};
    return o;
}

const UiLayout::Element* Find(const std::vector<UiLayout::Element>& layout, SceneObject* o) {
    for (const auto& e : layout)
        if (e.object == o) return &e;
    return nullptr;
}

TEST(UiLayout, AButtonIsUncoveredUnlessSomethingThatTakesThePointerLiesOverItsCentre) {
    enum class Over {
        Nothing,
        Panel,           // an opaque panel drawn after it
        PanelBelow,      // the same panel drawn before it
        ClearPanel,      // a fully transparent image lets the pointer through
        NoRaycastPanel,  // an image that is not a raycast target
        HiddenPanel,     // an inactive panel
        CornerOnly,      // a panel over its corner, not its centre
        HigherCanvas,    // a panel on a canvas sorted above
        LowerCanvas,     // a panel on a canvas sorted below
        OtherButton,     // another button on top
    };
    struct Case {
        Over over;
        bool uncovered;
    } cases[] = {
        {Over::Nothing, true},      {Over::Panel, false},         {Over::PanelBelow, true},
        {Over::ClearPanel, true},   {Over::NoRaycastPanel, true}, {Over::HiddenPanel, true},
        {Over::CornerOnly, true},   {Over::HigherCanvas, false},  {Over::LowerCanvas, true},
        {Over::OtherButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.over));
        World world;
        SceneObject* canvas = MakeCanvas("Canvas", 0);
        SceneObject* cover = nullptr;
        if (c.over == Over::PanelBelow) cover = MakeElement(canvas, "Cover", 400, 300, 600, 400);
        SceneObject* button = MakeElement(canvas, "Button", 400, 300, 160, 60);
        button->AddComponent<Button>();
        switch (c.over) {
            case Over::Nothing:
            case Over::PanelBelow:
                break;
            case Over::CornerOnly:
                cover = MakeElement(canvas, "Cover", 330, 275, 20, 10);
                break;
            case Over::HigherCanvas:
                cover = MakeElement(MakeCanvas("Top", 10), "Cover", 400, 300, 600, 400);
                break;
            case Over::LowerCanvas: {
                // Made later, so only the sort order puts it below.
                cover = MakeElement(MakeCanvas("Bottom", -10), "Cover", 400, 300, 600, 400);
                break;
            }
            case Over::OtherButton:
                cover = MakeElement(canvas, "Cover", 400, 300, 100, 40);
                cover->AddComponent<Button>();
                break;
            default:
                cover = MakeElement(canvas, "Cover", 400, 300, 600, 400);
                break;
        }
        auto* img = cover ? cover->GetComponent<Image>() : nullptr;
        if (c.over == Over::ClearPanel) img->color.a = 0;
        if (c.over == Over::NoRaycastPanel) img->raycastTarget = false;
        if (c.over == Over::HiddenPanel) cover->SetActive(false);

        const auto layout = UiLayout::Collect(world, 1280, 720);
        const UiLayout::Element* e = Find(layout, button);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(UiLayout::Uncovered(layout, *e), c.uncovered);
        const UiLayout::Element* hit =
            UiLayout::HitTest(layout, {e->rect.x + e->rect.w / 2, e->rect.y + e->rect.h / 2});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->object == button, c.uncovered);
    }
}

TEST(UiLayout, NothingIsHitOverEmptyScreenOrAHiddenCanvas) {
    World world;
    SceneObject* canvas = MakeCanvas("Canvas", 0);
    MakeElement(canvas, "Button", 100, 100, 80, 40)->AddComponent<Button>();
    auto layout = UiLayout::Collect(world, 1280, 720);
    EXPECT_EQ(UiLayout::HitTest(layout, {1000, 600}), nullptr);
    EXPECT_NE(UiLayout::HitTest(layout, {100, 100}), nullptr);
    canvas->SetActive(false);
    layout = UiLayout::Collect(world, 1280, 720);
    EXPECT_EQ(UiLayout::HitTest(layout, {100, 100}), nullptr);
}

}  // namespace
