// The 3D pass's CPU side: which camera looks, where shapes land in the world and on the screen.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/Mat4.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}

// The frame's list picks its camera on its own walk of the scene: the same one.
Camera* Picked(World& world) {
    DrawList list;
    list.Build(world);
    EXPECT_EQ(list.camera, DrawList::PickCamera(world)) << "the frame's list looks elsewhere";
    return list.camera;
}

TEST(DrawListTest, TheShownCameraWithTheHighestDepthLooks) {
    World world;
    EXPECT_EQ(Picked(world), nullptr);
    Camera* first = SceneObject::Create("First")->AddComponent<Camera>();
    Camera* deep = SceneObject::Create("Deep")->AddComponent<Camera>();
    deep->depth = 3;
    Camera* disabled = SceneObject::Create("Disabled")->AddComponent<Camera>();
    disabled->depth = 9;
    disabled->SetEnabled(false);
    SceneObject* hiddenParent = SceneObject::Create("Hidden");
    SceneObject::Create("Child", hiddenParent)->AddComponent<Camera>()->depth = 9;
    hiddenParent->SetActive(false);
    Camera* equal = SceneObject::Create("Equal")->AddComponent<Camera>();
    equal->depth = 3;
    // A renderer beside a camera on one object hides neither.
    equal->Owner()->AddComponent<MeshRenderer>();
    EXPECT_EQ(Picked(world), deep) << "the first among equals";
    deep->Owner()->SetActive(false);
    EXPECT_EQ(Picked(world), equal);
    equal->SetEnabled(false);
    EXPECT_EQ(Picked(world), first);
}

TEST(DrawListTest, ShapesTakeTheirObjectsPlacementSizeAndOffset) {
    World world;
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));  // local +z is world +x
    parent->SetLocalScale({2, 2, 2});
    SceneObject* child = SceneObject::Create("Child", parent);
    child->SetLocalPosition({0, 0, 1});
    auto* box = child->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{1, 2, 4},
                                                  Color{1, 0, 0, 1});
    box->center = {0, 1, 0};
    SceneObject* hidden = SceneObject::Create("Hidden", parent);
    hidden->AddComponent<MeshRenderer>();
    hidden->SetActive(false);
    child->AddComponent<MeshRenderer>(MeshRenderer::Shape::Sphere, Vector3{1, 1, 1},
                                      Color{0, 0, 1, 0.5f});

    DrawList list;
    list.Build(world);
    ASSERT_EQ(list.opaque[DrawList::kBox].size(), 1u);
    ASSERT_EQ(list.transparent[DrawList::kSphere].size(), 1u)
        << "a see-through colour is drawn last";
    EXPECT_TRUE(list.opaque[DrawList::kSphere].empty());
    const Mat4& m = list.opaque[DrawList::kBox][0].model;
    // The unit box's corner (0.5, 0.5, 0.5): scaled by the size, raised by the offset, moved to
    // the child, then through the parent (scale 2, turned, moved).
    ExpectNear(m.TransformPoint({0, 0, 0}), {10 + 2, 2, 0}, "centre");
    ExpectNear(m.TransformPoint({0.5f, 0.5f, 0.5f}), {10 + 2 + 4, 4, -1}, "corner");
    // The object's own placement, as the engine computes it.
    ExpectNear(m.TransformPoint({0, -0.5f, 0}), child->TransformPoint({0, 0, 0}), "foot");
}

TEST(DrawListTest, ACapsuleIsACylinderWithRoundEnds) {
    World world;
    SceneObject::Create("Worker")->AddComponent<MeshRenderer>(MeshRenderer::Shape::Capsule,
                                                              Vector3{0.6f, 1.8f, 0.6f}, Color{});
    SceneObject::Create("Ball")->AddComponent<MeshRenderer>(MeshRenderer::Shape::Capsule,
                                                            Vector3{1, 0.5f, 1}, Color{});
    DrawList list;
    list.Build(world);
    ASSERT_EQ(list.opaque[DrawList::kCylinder].size(), 1u);
    ASSERT_EQ(list.opaque[DrawList::kSphere].size(), 3u);
    // The worker's top sphere reaches the capsule's full height.
    ExpectNear(list.opaque[DrawList::kSphere][1].model.TransformPoint({0, 0.5f, 0}), {0, 0.9f, 0},
               "top");
    ExpectNear(list.opaque[DrawList::kCylinder][0].model.TransformPoint({0, 0.5f, 0}), {0, 0.6f, 0},
               "body");
}

TEST(Mat4Test, TheCameraSeesRightAsRightAndUpAsUp) {
    // A camera at (0, 2, -10) looking along +z at the origin.
    const Mat4 vp = Mat4::Perspective(60, 16.0f / 9, 0.3f, 1000) *
                    Mat4::View({0, 2, -10}, Quaternion::Identity());
    struct Case {
        Vector3 world;
        int sx, sy;  // sign on the screen
    } cases[] = {{{0, 2, 0}, 0, 0},
                 {{3, 2, 0}, 1, 0},
                 {{-3, 2, 0}, -1, 0},
                 {{0, 5, 0}, 0, 1},
                 {{0, 0, 0}, 0, -1}};
    for (const Case& c : cases) {
        Vector3 ndc = vp.TransformPoint(c.world);
        auto sign = [](float v) { return v > 1e-5f ? 1 : (v < -1e-5f ? -1 : 0); };
        EXPECT_EQ(sign(ndc.x), c.sx) << c.world.x << "," << c.world.y;
        EXPECT_EQ(sign(ndc.y), c.sy) << c.world.x << "," << c.world.y;
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
    // Turned to look along +x, a point ahead is in the middle and +z is on the left.
    const Mat4 turned =
        Mat4::Perspective(60, 1, 0.3f, 1000) * Mat4::View({0, 0, 0}, Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(turned.TransformPoint({10, 0, 0}).x, 0, 1e-5);
    EXPECT_LT(turned.TransformPoint({10, 0, 3}).x, 0);
    // Nearer is smaller depth.
    EXPECT_LT(vp.TransformPoint({0, 2, 0}).z, vp.TransformPoint({0, 2, 100}).z);
}

}  // namespace
