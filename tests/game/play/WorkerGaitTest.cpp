// A worker's "Run" flag plays its run clip and bobs the drawn shape, never the body.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/WorkerGait.h"

namespace {

TEST(WorkerGait, TheRunFlagPlaysTheRunClipAndOnlyTheShapeBobs) {
    engine::World world;
    engine::SceneObject* w = engine::SceneObject::Create("Protestor0");
    w->SetPosition({4, 1, 7});
    auto* anim = w->AddComponent<engine::Animator>();
    auto* mesh = w->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Shape::Capsule,
                                                       engine::Vector3{0.7f, 1.8f, 0.7f},
                                                       engine::Color{1, 0.5f, 0.2f, 1});
    mesh->center = {0, 0.9f, 0};
    w->AddComponent<scenes::WorkerGait>();
    world.Frame(0.02);
    EXPECT_EQ(anim->CurrentClip(), "idle");
    EXPECT_FLOAT_EQ(mesh->center.y, 0.9f);

    anim->SetBool("Run", true);
    float highest = 0.9f;
    for (int i = 0; i < 60; ++i) {
        world.Frame(0.02);
        highest = std::max(highest, mesh->center.y);
        ASSERT_LE(mesh->center.y, 0.9f + scenes::WorkerGait::kBob + 1e-5f);
    }
    EXPECT_EQ(anim->CurrentClip(), "Run");
    EXPECT_GT(highest, 0.9f + scenes::WorkerGait::kBob / 2) << "the stride lifts the shape";
    EXPECT_FLOAT_EQ(w->Position().y, 1) << "the body stays where the physics puts it";

    anim->SetBool("Run", false);
    for (int i = 0; i < 30; ++i) world.Frame(0.02);
    EXPECT_EQ(anim->CurrentClip(), "idle");
    EXPECT_FLOAT_EQ(mesh->center.y, 0.9f);
}

}  // namespace
