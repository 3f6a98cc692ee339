// Physics components in a world: step order, trigger callbacks on both objects, bodies writing
// their objects, time scale 0, and the character controller.
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/time/Time.h"
#include "support/PhysicsScene.h"

using namespace engine;
using testsupport::PhysicsScene;
using Kind = PhysicsScene::Kind;

namespace {

// Moves its object 0.1 along x in every FixedUpdate (a kinematic body follows its object).
class Slide : public Component {
  public:
    void FixedUpdate() override { Owner()->SetPosition(Owner()->Position() + Vector3{0.1f, 0, 0}); }
};

struct CrossCase {
    const char* name;
    Kind mover;
    bool moverIsTrigger;
};

class ZoneCrossing : public ::testing::TestWithParam<CrossCase> {};

// A unit box crosses a 2-unit zone at x 4..6 at 0.1 per step from x 2.05: both objects hear of it
// at step 15 (enter), 16..44 (stay) and 45 (exit).
TEST_P(ZoneCrossing, BothObjectsGetEnterStayExitAtTheRightSteps) {
    const CrossCase& c = GetParam();
    PhysicsScene s;
    s.Box("Zone", {5, 2, 0}, {2, 2, 2}, Kind::Static, !c.moverIsTrigger);
    SceneObject* mover = s.Box("Mover", {2.05f, 2, 0}, {1, 1, 1}, c.mover, c.moverIsTrigger);
    if (c.mover == Kind::Kinematic) {
        mover->AddComponent<Slide>();
    } else {
        auto* rb = mover->GetComponent<Rigidbody>();
        rb->SetConstraints(FreezePositionY | FreezeRotation);
        rb->SetVelocity({5, 0, 0});
    }
    s.Step(60);
    for (auto [who, other] : {std::pair{"Zone", "Mover"}, std::pair{"Mover", "Zone"}}) {
        SCOPED_TRACE(who);
        EXPECT_EQ(s.Steps(who, "Enter", other), std::vector<uint64_t>{15});
        EXPECT_EQ(s.Steps(who, "Exit", other), std::vector<uint64_t>{45});
        auto stays = s.Steps(who, "Stay", other);
        ASSERT_EQ(stays.size(), 29u);
        EXPECT_EQ(stays.front(), 16u);
    }
    // Within a step: FixedUpdate, then the simulation, then the trigger calls.
    EXPECT_EQ(s.CallsAt(15, "Mover"), (std::vector<std::string>{"FixedUpdate", "Enter Zone"}));
    EXPECT_NEAR(mover->Position().x, 2.05f + 6.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneCrossing,
    ::testing::Values(CrossCase{"DynamicIntoTrigger", Kind::Dynamic, false},
                      CrossCase{"KinematicIntoTrigger", Kind::Kinematic, false},
                      CrossCase{"KinematicTriggerOverSolid", Kind::Kinematic, true}),
    [](const auto& info) { return std::string(info.param.name); });

enum class Off { DisableCollider, DeactivateObject, DisableZoneCollider };

class ZoneLeftSilently : public ::testing::TestWithParam<Off> {};

// A collider switched off inside a zone ends the contact without an exit (a pick-up gauge keeps
// its value when the zone is switched off under the bus); switched on again, it enters anew.
TEST_P(ZoneLeftSilently, NoExitWhileOffAndEnterWhenBack) {
    PhysicsScene s;
    SceneObject* zone = s.Box("Zone", {0, 2, 0}, {4, 4, 4}, Kind::Static, true);
    SceneObject* mover = s.Box("Mover", {0, 2, 0}, {1, 1, 1}, Kind::Kinematic);
    s.Step(3);
    auto set = [&](bool on) {
        switch (GetParam()) {
            case Off::DisableCollider:
                mover->GetComponent<BoxCollider>()->SetEnabled(on);
                break;
            case Off::DeactivateObject:
                mover->SetActive(on);
                break;
            case Off::DisableZoneCollider:
                zone->GetComponent<BoxCollider>()->SetEnabled(on);
                break;
        }
    };
    set(false);
    s.Step(3);
    set(true);
    s.Step(1);
    for (auto [who, other] : {std::pair{"Zone", "Mover"}, std::pair{"Mover", "Zone"}}) {
        SCOPED_TRACE(who);
        EXPECT_TRUE(s.Steps(who, "Exit", other).empty());
        EXPECT_EQ(s.Steps(who, "Stay", other), (std::vector<uint64_t>{2, 3}));
        EXPECT_EQ(s.Steps(who, "Enter", other), (std::vector<uint64_t>{1, 7}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoneLeftSilently,
                         ::testing::Values(Off::DisableCollider, Off::DeactivateObject,
                                           Off::DisableZoneCollider));

// A callback that switches the other side off stops that contact's remaining calls.
TEST(TriggerCallbacks, AnObjectDeactivatedInACallbackGetsNoMoreCalls) {
    PhysicsScene s;
    struct Hide : Component {
        void OnTriggerEnter(Collider& other) override { other.Owner()->SetActive(false); }
    };
    SceneObject* zone = s.Box("Zone", {0, 2, 0}, {4, 4, 4}, Kind::Static, true);
    zone->AddComponent<Hide>();
    s.Box("Mover", {0, 2, 0}, {1, 1, 1}, Kind::Kinematic);
    s.Step(3);
    EXPECT_TRUE(s.Steps("Mover", "Enter", "Zone").empty());
    EXPECT_TRUE(s.Steps("Mover", "Stay", "Zone").empty());
}

// A collider on a child joins the parent's body, and the parent's components hear its contacts.
TEST(TriggerCallbacks, ChildColliderReportsToItsObjectAndTheBodysObject) {
    PhysicsScene s;
    s.Box("Zone", {3, 2, 0}, {2, 2, 2}, Kind::Static, true);
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetPosition({0, 2, 0});
    bus->AddComponent<PhysicsScene::Recorder>(&s);
    bus->AddComponent<Rigidbody>()->SetKinematic(true);
    SceneObject* nose = SceneObject::Create("Nose", bus);
    nose->SetLocalPosition({3, 0, 0});
    nose->AddComponent<PhysicsScene::Recorder>(&s);
    nose->AddComponent<BoxCollider>();
    s.Step(2);
    EXPECT_EQ(s.Steps("Nose", "Enter", "Zone"), std::vector<uint64_t>{1});
    EXPECT_EQ(s.Steps("Bus", "Enter", "Zone"), std::vector<uint64_t>{1});
    EXPECT_EQ(s.Steps("Zone", "Enter", "Nose"), std::vector<uint64_t>{1});
    EXPECT_EQ(nose->GetComponent<BoxCollider>()->AttachedRigidbody(),
              bus->GetComponent<Rigidbody>());
}

TEST(Bodies, DynamicBodiesWriteTheirObjectAndFollowATeleport) {
    PhysicsScene s;
    SceneObject* box = s.Box("Box", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    s.Step(100);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.02f);
    box->SetPosition({10, 3, 0});
    s.Step(1);
    EXPECT_NEAR(box->Position().x, 10, 1e-3f);
    EXPECT_LT(box->Position().y, 3.0f);
    // Made kinematic in the air it stays; dynamic again it falls.
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    float y = box->Position().y;
    s.Step(20);
    EXPECT_EQ(box->Position().y, y);
    rb->SetKinematic(false);
    s.Step(100);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.02f);
}

// A frozen body (a traffic car) goes where its object is put, stays where a move puts it, and
// let go it falls from the last place it was given, its object with it.
TEST(Bodies, AFrozenBodyFollowsItsObjectAndFallsFromThereWhenLetGo) {
    PhysicsScene s;
    SceneObject* box = s.Box("Box", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    rb->SetConstraints(FreezeAll);
    s.Step(5);
    EXPECT_EQ(box->Position(), (Vector3{0, 3, 0}));
    const Quaternion east = Quaternion::Euler(0, 90, 0);
    for (int i = 1; i <= 5; ++i) {
        box->SetPositionAndRotation({0.5f * float(i), 3, 0}, east);
        s.Step(1);
        EXPECT_EQ(box->Position(), (Vector3{0.5f * float(i), 3, 0})) << "step " << i;
    }
    s.Step(3);  // standing, read back as it was put
    EXPECT_EQ(box->Position(), (Vector3{2.5f, 3, 0}));
    rb->MovePosition({4, 3, 1});
    s.Step(3);
    EXPECT_EQ(box->Position(), (Vector3{4, 3, 1}));
    rb->SetConstraints(ConstraintNone);
    s.Step(100);
    EXPECT_NEAR(box->Position().x, 4, 0.05f);
    EXPECT_NEAR(box->Position().z, 1, 0.05f);
    EXPECT_NEAR(box->Position().y, 0.5f, 0.05f);
}

TEST(Bodies, NoStepsWhileTimeStandsStill) {
    PhysicsScene s;
    SceneObject* box = s.Box("Box", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    s.Step(1);
    Time::SetTimeScale(0);
    uint64_t before = s.StepCount();
    float y = box->Position().y;
    s.Seconds(2);
    EXPECT_EQ(s.StepCount(), before);
    EXPECT_EQ(box->Position().y, y);
    EXPECT_TRUE(s.CallsAt(before + 1, "Box").empty());  // no FixedUpdate either
    Time::SetTimeScale(1);
    s.Seconds(0.5);
    EXPECT_GE(s.StepCount(), before + 24);
    EXPECT_LT(box->Position().y, y);
}

// Static colliders are compared with their object only when it or a parent has moved; each
// such move still reaches the physics, and a static trigger moved onto a box reports it.
TEST(StaticColliders, FollowTheirObjectAndItsParentsAfterQuietSteps) {
    PhysicsScene s;
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* post = s.Box("Post", {0, 5, 0}, {1, 1, 1}, Kind::Static);
    post->SetParent(holder);
    auto* kinematic = s.Box("Lift", {20, 5, 0}, {1, 1, 1}, Kind::Kinematic);
    auto hitsAt = [&](float x) {
        Collider* c = PhysicsSystem::Get().Raycast({x, 20, 0}, {0, -1, 0}, 30);
        return c ? c->Owner()->Name() : std::string("-");
    };
    s.Step(10);
    EXPECT_EQ(hitsAt(0), "Post");
    holder->SetPosition({8, 0, 0});  // the parent moves, the post's own values stay
    s.Step(1);
    EXPECT_EQ(hitsAt(0), "Floor");
    EXPECT_EQ(hitsAt(8), "Post");
    s.Step(10);
    post->SetLocalPosition({-3, 5, 0});  // 5 along x under the holder
    s.Step(1);
    EXPECT_EQ(hitsAt(8), "Floor");
    EXPECT_EQ(hitsAt(5), "Post");
    kinematic->SetPosition({30, 5, 0});
    s.Step(1);
    EXPECT_EQ(hitsAt(20), "Floor");
    EXPECT_EQ(hitsAt(30), "Lift");

    SceneObject* zone = s.Box("Zone", {0, 50, 0}, {2, 2, 2}, Kind::Static, true);
    s.Box("Crate", {40, 1, 0}, {1, 1, 1}, Kind::Dynamic);
    s.Step(20);
    zone->SetPosition({40, 1, 0});
    s.Step(2);
    bool entered = false;
    for (const auto& c : s.calls) entered = entered || (c.who == "Zone" && c.what == "Enter");
    EXPECT_TRUE(entered);
}

TEST(Character, WalksWithSimpleMoveAndStopsAtAWall) {
    PhysicsScene s;
    s.Box("Wall", {0, 2, 6}, {10, 4, 1}, Kind::Static);
    SceneObject* walker = SceneObject::Create("Walker");
    walker->SetPosition({0, 1, 0});
    auto* cc = walker->AddComponent<CharacterController>();
    cc->SetHeight(1.8f);
    cc->SetRadius(0.4f);
    cc->SetCenter({0, 0.9f, 0});
    struct Walk : Component {
        Vector3 v;
        void Update() override { Owner()->GetComponent<CharacterController>()->SimpleMove(v); }
    };
    Walk* walk = walker->AddComponent<Walk>();
    s.Seconds(1);  // falls onto the floor
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(walker->Position().y, 0, 0.05f);
    walk->v = {0, 0, 2};
    s.Seconds(1);
    EXPECT_NEAR(walker->Position().z, 2, 0.1f);
    s.Seconds(3);  // the wall's face is at z 5.5
    EXPECT_NEAR(walker->Position().z, 5.5f - 0.4f, 0.05f);
    EXPECT_TRUE(cc->CollisionFlags() & CollidedSides);
    EXPECT_TRUE(cc->IsGrounded());
}

}  // namespace
