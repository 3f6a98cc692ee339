// Layout rectangles: the world position is the pivot's point on the canvas through any nesting,
// and setting it lands the pivot there whatever the element's own anchors are.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

RectTransform* Element(SceneObject* parent, const char* name, Vector2 min, Vector2 max,
                       Vector2 pivot, Vector2 at, Vector2 size) {
    auto* r = SceneObject::Create(name, parent)->AddComponent<RectTransform>();
    r->anchorMin = min;
    r->anchorMax = max;
    r->pivot = pivot;
    r->anchoredPosition = at;
    r->sizeDelta = size;
    return r;
}

void ExpectAt(const Vector3& p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
}

TEST(RectTransform, WorldPositionIsThePivotOnTheCanvasAndSettingItMovesThere) {
    World world;
    SceneObject* root = SceneObject::Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceWidth = 1000;
    canvas->referenceHeight = 500;
    auto* rootRect = root->AddComponent<RectTransform>();
    ExpectAt(rootRect->WorldPosition(), 500, 250);

    // A stretched panel inset by 100 on each side, and a corner element inside it.
    RectTransform* panel =
        Element(root, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-200, -200});
    RectTransform::Rect pr = panel->CanvasRect();
    EXPECT_NEAR(pr.x, 100, 1e-3f);
    EXPECT_NEAR(pr.w, 800, 1e-3f);
    EXPECT_NEAR(pr.h, 300, 1e-3f);
    RectTransform* corner =
        Element(panel->Owner(), "Corner", {1, 0}, {1, 0}, {1, 0}, {-10, 20}, {50, 40});
    ExpectAt(corner->WorldPosition(), 890, 120);

    // Put the corner element where a differently anchored one is: only its anchored position
    // changes, and its pivot lands on the target.
    RectTransform* target =
        Element(root, "Target", {0.25f, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.5f}, {5, -5}, {10, 10});
    const Vector3 want = target->WorldPosition();
    ExpectAt(want, 255, 370);
    corner->SetWorldPosition(want);
    ExpectAt(corner->WorldPosition(), 255, 370);
    EXPECT_EQ(corner->anchorMin, (Vector2{1, 0}));
    EXPECT_EQ(corner->sizeDelta, (Vector2{50, 40}));

    // Setting the same place again changes nothing.
    const Vector2 anchored = corner->anchoredPosition;
    corner->SetWorldPosition(want);
    EXPECT_EQ(corner->anchoredPosition, anchored);

    // Its screen rectangle (y down) agrees with the canvas one (y up).
    RectTransform::Rect screen = corner->Resolve(panel->Resolve({0, 0, 1000, 500}));
    RectTransform::Rect up = corner->CanvasRect();
    EXPECT_NEAR(screen.x, up.x, 1e-3f);
    EXPECT_NEAR(screen.y, 500 - (up.y + up.h), 1e-3f);
}

}  // namespace
