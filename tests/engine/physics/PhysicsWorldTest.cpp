// The physics handles on their own: trigger phases per step, filters, queries, character moves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// A floor, helpers to add boxes, and a log of trigger events with the step they came in.
struct PhysicsContext {
    PhysicsWorld world;
    // A default body id makes a collider static, so the floor belongs to no body. Its box is
    // centred at y -0.5 with half height 0.5, which puts the top face at y 0; a unit box at rest
    // therefore has its centre at y 0.5.
    ColliderId floor;
    struct Entry {
        uint64_t step;
        TriggerPhase phase;
        ColliderId a, b;
    };
    // Entries keep arrival order and are not cleared, so the step numbers a test expects count
    // from the creation of its context, not from its latest Step call.
    std::vector<Entry> log;

    // Tests without gravity keep dynamic bodies where they are put, so positions and step numbers
    // can be worked out by hand.
    explicit PhysicsContext(bool gravity = true) {
        if (!gravity) world.SetGravity({});
        floor = world.CreateCollider({}, {ShapeDesc::Box({50, 0.5f, 50}), {{0, -0.5f, 0}, {}}});
    }

    // The body starts with no collider and takes part in contacts and triggers once Box or
    // CreateCollider gives it one.
    BodyId Body(Vector3 at, bool kinematic = false, float mass = 1) {
        BodyDesc d;
        d.pose.position = at;
        d.kinematic = kinematic;
        d.mass = mass;
        d.angularDamping = 0;
        return world.CreateBody(d);
    }
    // With a default body id the collider is static and `at` is a world position; with a real body
    // `at` is an offset from that body. `half` holds half extents, so {0.5, 0.5, 0.5} is a unit
    // box.
    ColliderId Box(BodyId body, Vector3 half, Vector3 at = {}, bool trigger = false) {
        ColliderDesc d;
        d.shape = ShapeDesc::Box(half);
        d.pose.position = at;
        d.isTrigger = trigger;
        return world.CreateCollider(body, d);
    }
    // Events are read after each single world step, not after the whole batch, so Step(5) still
    // stamps every event with the step it came in. The first step is logged as 1.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.Step();
            for (const TriggerEvent& e : world.TriggerEvents())
                log.push_back({world.StepCount(), e.phase, e.a, e.b});
        }
    }
    // Steps at which the pair had the phase, in order.
    std::vector<uint64_t> Steps(TriggerPhase phase, ColliderId x, ColliderId y) const {
        // Either order of the two ids matches, so tests don't depend on which side the world calls
        // a. Repeats are kept: an event reported twice in one step gives two entries and fails an
        // exact comparison.
        std::vector<uint64_t> out;
        for (const Entry& e : log)
            if (e.phase == phase && ((e.a == x && e.b == y) || (e.a == y && e.b == x)))
                out.push_back(e.step);
        return out;
    }
};

enum class Mover { Dynamic, Kinematic, DynamicTrigger, AttachedTrigger };

struct PassCase {
    const char* name;
    Mover mover;
    // False in the one case where the mover is itself the trigger; a pair needs a trigger on at
    // least one side to report.
    bool zoneIsTrigger;
};

class TriggerPass : public ::testing::TestWithParam<PassCase> {};

// A unit box crosses a zone spanning x 4..6 at 0.1 per step, starting with its centre at 2.05:
// it overlaps from step 15 (centre 3.55) to step 44 (centre 6.45), and is out at step 45.
TEST_P(TriggerPass, EnterStayExitAtTheStepsTheOverlapStartsAndEnds) {
    const PassCase& c = GetParam();
    PhysicsContext ctx(false);
    ColliderId zone = ctx.Box({}, {1, 1, 1}, {5, 2, 0}, c.zoneIsTrigger);
    bool kinematic = c.mover == Mover::Kinematic;
    // The extra 0.05 keeps the centre half a step away from the touching positions 3.5 and 6.5.
    // Step 14 is at 3.45 and step 15 at 3.55, so small rounding errors cannot move the enter or
    // exit to a neighbouring step.
    BodyId body = ctx.Body({2.05f, 2, 0}, kinematic);
    ColliderId mover =
        ctx.Box(body, {0.5f, 0.5f, 0.5f}, {},
                c.mover == Mover::DynamicTrigger || c.mover == Mover::AttachedTrigger);
    // This solid has its centre at 2.05 + 0.1n - 3, so it reaches the zone at step 48 (3.85 + 0.2
    // is past 4), after the trigger has left at 45. Its events carry its own id, and the Steps
    // filter on `mover` leaves them out.
    if (c.mover == Mover::AttachedTrigger)
        ctx.Box(body, {0.2f, 0.2f, 0.2f}, {-3, 0, 0});  // solid, far behind
    // A speed of 5 over a step of 0.02 s gives the same 0.1 per step that the kinematic case is
    // placed by, so all cases share one set of expected steps.
    if (!kinematic) ctx.world.SetVelocity(body, {5, 0, 0});
    for (int n = 1; n <= 60; ++n) {
        // The pose is worked out from n rather than added up, so rounding does not build up, and
        // it is set before the step so that step n already sees it.
        if (kinematic) ctx.world.SetBodyPose(body, {{2.05f + 0.1f * float(n), 2, 0}, {}});
        ctx.Step();
    }
    // Comparing the whole list also proves there was a single enter; an enter repeated on a later
    // step would fail here.
    EXPECT_EQ(ctx.Steps(TriggerPhase::Enter, zone, mover), std::vector<uint64_t>{15});
    EXPECT_EQ(ctx.Steps(TriggerPhase::Exit, zone, mover), std::vector<uint64_t>{45});
    std::vector<uint64_t> stays = ctx.Steps(TriggerPhase::Stay, zone, mover);
    // The enter step and the exit step have no stay of their own, which leaves 16 to 44, or 29
    // steps. The assert stops the test before front() and back() could be called on an empty list.
    ASSERT_EQ(stays.size(), 29u);
    EXPECT_EQ(stays.front(), 16u);
    EXPECT_EQ(stays.back(), 44u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerPass,
    ::testing::Values(PassCase{"DynamicIntoTrigger", Mover::Dynamic, true},
                      PassCase{"KinematicIntoTrigger", Mover::Kinematic, true},
                      PassCase{"TriggerThroughSolid", Mover::DynamicTrigger, false},
                      PassCase{"AttachedTriggerIntoTrigger", Mover::AttachedTrigger, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Overlaps that never report: both sides static, or both sides on one body.
TEST(TriggerFilter, StaticPairsAndOneBodysOwnCollidersStaySilent) {
    PhysicsContext ctx(false);
    ColliderId zone = ctx.Box({}, {1, 1, 1}, {0, 2, 0}, true);
    // The pillar sits at the centre of the zone, so the pair overlaps fully and only the rule for
    // two static sides can keep it silent.
    ColliderId pillar = ctx.Box({}, {0.5f, 0.5f, 0.5f}, {0, 2, 0});
    BodyId body = ctx.Body({10, 2, 0});
    ColliderId solid = ctx.Box(body, {1, 1, 1});
    ColliderId own = ctx.Box(body, {0.5f, 0.5f, 0.5f}, {}, true);
    ctx.Step(5);
    EXPECT_TRUE(ctx.Steps(TriggerPhase::Enter, zone, pillar).empty());
    EXPECT_TRUE(ctx.Steps(TriggerPhase::Enter, solid, own).empty());
    // The empty log also rules out stay and exit events and mixed pairs; the body is 10 away from
    // the zone, so no other overlap exists.
    EXPECT_TRUE(ctx.log.empty());
}

enum class Leave { DisableCollider, DeactivateBody, DestroyCollider };

class TriggerLeave : public ::testing::TestWithParam<Leave> {};

// A contact whose collider stops taking part ends silently; taking part again is a new enter.
TEST_P(TriggerLeave, EndsWithoutExitAndEntersAgainWhenBack) {
    PhysicsContext ctx(false);
    ColliderId zone = ctx.Box({}, {2, 2, 2}, {0, 2, 0}, true);
    BodyId body = ctx.Body({0, 2, 0});
    ColliderId mover = ctx.Box(body, {0.5f, 0.5f, 0.5f});
    // Step 1 gives the enter, steps 2 and 3 give the two stays that are counted again further
    // down.
    ctx.Step(3);
    ASSERT_EQ(ctx.Steps(TriggerPhase::Enter, zone, mover), std::vector<uint64_t>{1});
    switch (GetParam()) {
        case Leave::DisableCollider:
            ctx.world.SetColliderEnabled(mover, false);
            break;
        case Leave::DeactivateBody:
            ctx.world.SetBodyActive(body, false);
            break;
        case Leave::DestroyCollider:
            ctx.world.DestroyCollider(mover);
            break;
    }
    // Steps 4 to 6 run without the mover. They must add neither an exit nor a stay, so the stay
    // count remains 2.
    ctx.Step(3);
    EXPECT_TRUE(ctx.Steps(TriggerPhase::Exit, zone, mover).empty());
    EXPECT_EQ(ctx.Steps(TriggerPhase::Stay, zone, mover).size(), 2u);
    // A destroyed collider cannot be switched on again, so the second enter applies to the other
    // two cases.
    if (GetParam() == Leave::DestroyCollider) return;
    // Both switches are turned on whichever one was turned off; the other call just repeats the
    // state it already has.
    ctx.world.SetColliderEnabled(mover, true);
    ctx.world.SetBodyActive(body, true);
    ctx.Step();
    // Step 7 is the first step after the three silent ones. It must be a new enter and not a stay,
    // because the old contact was dropped.
    EXPECT_EQ(ctx.Steps(TriggerPhase::Enter, zone, mover), (std::vector<uint64_t>{1, 7}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerLeave,
                         ::testing::Values(Leave::DisableCollider, Leave::DeactivateBody,
                                           Leave::DestroyCollider));

// Each collider of a many-collider body reports as itself.
TEST(TriggerPass, NamesTheChildColliderOfACompoundBody) {
    PhysicsContext ctx(false);
    ColliderId zone = ctx.Box({}, {1, 1, 1}, {2, 2, 0}, true);
    BodyId body = ctx.Body({0, 2, 0});
    // The children sit 2 to either side of the body, so left spans x -2.5 to -1.5 and right spans
    // 1.5 to 2.5. The zone covers 1 to 3 and holds only the right one, which shows whether events
    // name the child or just some collider of the body.
    ColliderId left = ctx.Box(body, {0.5f, 0.5f, 0.5f}, {-2, 0, 0});
    ColliderId right = ctx.Box(body, {0.5f, 0.5f, 0.5f}, {2, 0, 0});
    ctx.Step();
    EXPECT_EQ(ctx.Steps(TriggerPhase::Enter, zone, right), std::vector<uint64_t>{1});
    EXPECT_TRUE(ctx.Steps(TriggerPhase::Enter, zone, left).empty());
}

// Overlaps held over still steps: the pair stays while a third body drives past, and ends the
// step after either side is put elsewhere.
TEST(TriggerPass, AStillOverlapEndsWhenEitherSideIsPutAway) {
    enum class Away { Zone, Body, Nothing };
    const struct {
        const char* what;
        Away away;
    } cases[] = {{"zone placed away", Away::Zone},
                 {"body teleported away", Away::Body},
                 {"nothing moves", Away::Nothing}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsContext ctx(false);
        ColliderId zone = ctx.Box({}, {1, 1, 1}, {0, 2, 0}, true);
        BodyId body = ctx.Body({0, 2, 0});
        ColliderId inside = ctx.Box(body, {0.5f, 0.5f, 0.5f});
        // The passer drives along z 5 while the zone ends at z 1, so it touches neither side of
        // the pair. It keeps something moving in the world while the pair itself is still.
        BodyId passer = ctx.Body({-10, 2, 5}, true);
        ctx.Box(passer, {0.5f, 0.5f, 0.5f});
        for (int n = 1; n <= 10; ++n) {
            ctx.world.SetBodyPose(passer, {{-10 + 2.0f * float(n), 2, 5}, {}});
            ctx.Step();
        }
        if (c.away == Away::Zone) ctx.world.SetColliderPose(zone, {{0, 2, 20}, {}});
        if (c.away == Away::Body) ctx.world.TeleportBody(body, {{20, 2, 0}, {}});
        // These are steps 11 and 12. A side put away before step 11 gives the exit in that step,
        // and step 12 shows that nothing follows it.
        ctx.Step(2);
        EXPECT_EQ(ctx.Steps(TriggerPhase::Enter, zone, inside), std::vector<uint64_t>{1});
        const bool away = c.away != Away::Nothing;
        EXPECT_EQ(ctx.Steps(TriggerPhase::Exit, zone, inside),
                  away ? std::vector<uint64_t>{11} : std::vector<uint64_t>{});
        // Stays run from step 2 to step 10 when a side is put away, which is 9, and from step 2 to
        // step 12 when nothing moves, which is 11.
        EXPECT_EQ(ctx.Steps(TriggerPhase::Stay, zone, inside).size(), away ? 9u : 11u);
    }
}

// Spheres and capsules against a trigger box or a trigger capsule, just inside and just clear of
// it: overlap is decided by the shapes themselves, not their bounds.
struct RoundCase {
    const char* name;
    ShapeDesc zone;
    Pose zonePose;
    ShapeDesc mover;
    Pose moverPose;
    bool overlaps;
};

class RoundOverlap : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundOverlap, EntersOnlyWhenTheShapesMeet) {
    const RoundCase& c = GetParam();
    PhysicsContext ctx(false);
    ColliderDesc zd;
    zd.shape = c.zone;
    zd.pose = c.zonePose;
    zd.isTrigger = true;
    ColliderId zone = ctx.world.CreateCollider({}, zd);
    BodyId body = ctx.Body(c.moverPose.position, true);
    // Body() takes a position but no rotation, so the turned cases get their full pose here,
    // before the collider is added and the first step runs.
    ctx.world.TeleportBody(body, c.moverPose);
    ColliderDesc md;
    md.shape = c.mover;
    ColliderId mover = ctx.world.CreateCollider(body, md);
    ctx.Step();
    // One step is run, so a meeting pair has exactly one enter and a clear pair has none.
    EXPECT_EQ(ctx.Steps(TriggerPhase::Enter, zone, mover).size(), c.overlaps ? 1u : 0u);
}

const Quaternion kTurned = Quaternion::Euler(0, 0, 90);  // capsule lying along X
// A quarter of a right angle's double turn about Y points a vertical box edge along X, where the
// box then reaches 1.414 instead of 1. A sphere at 1.85 with radius 0.5 starts at 1.35, so it
// meets the turned box but would clear an unturned one.
const Quaternion kCorner = Quaternion::Euler(0, 45, 0);

// A capsule's second number is its full height with the caps: height 3 at y 7.45 ends at 5.95,
// below the box top at 6, and at 7.55 it ends at 6.05. Near an edge the distance decides: the
// lying capsule at {1.9, 6.4} has its cap centre at x 1.4, 0.4 off on both axes, so 0.566 away and
// clear of radius 0.5; at {1.8, 6.3} it is 0.424 and meets. Side by side, 0.75 on two axes gives
// 1.06, more than both radii, and 0.65 gives 0.92.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoundOverlap,
    ::testing::Values(RoundCase{"SphereInsideBoxFace",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Sphere(0.5f),
                                {{1.45f, 5, 0}, {}},
                                true},
                      RoundCase{"SphereClearOfBoxFace",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Sphere(0.5f),
                                {{1.55f, 5, 0}, {}},
                                false},
                      // The bounds of box and sphere meet at the corner; the shapes do not.
                      RoundCase{"SphereClearOfBoxCorner",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Sphere(0.5f),
                                {{1.4f, 6.4f, 0}, {}},
                                false},
                      RoundCase{"SphereAtTurnedBoxCorner",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, kCorner},
                                ShapeDesc::Sphere(0.5f),
                                {{1.85f, 5, 0}, {}},
                                true},
                      RoundCase{"CapsuleEndInsideBox",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Capsule(0.5f, 3),
                                {{0, 7.45f, 0}, {}},
                                true},
                      RoundCase{"CapsuleEndClearOfBox",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Capsule(0.5f, 3),
                                {{0, 7.55f, 0}, {}},
                                false},
                      RoundCase{"LyingCapsuleAlongsideBox",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Capsule(0.5f, 6),
                                {{0, 6.45f, 0}, kTurned},
                                true},
                      RoundCase{"LyingCapsuleClearOfBoxEdge",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Capsule(0.5f, 2),
                                {{1.9f, 6.4f, 0}, kTurned},
                                false},
                      RoundCase{"LyingCapsuleOverBoxEdge",
                                ShapeDesc::Box({1, 1, 1}),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Capsule(0.5f, 2),
                                {{1.8f, 6.3f, 0}, kTurned},
                                true},
                      RoundCase{"CapsulesSideBySideApart",
                                ShapeDesc::Capsule(0.5f, 4),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Capsule(0.5f, 4),
                                {{0.75f, 5.5f, 0.75f}, {}},
                                false},
                      RoundCase{"CapsulesSideBySideMeeting",
                                ShapeDesc::Capsule(0.5f, 4),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Capsule(0.5f, 4),
                                {{0.65f, 5.5f, 0.65f}, {}},
                                true},
                      RoundCase{"SpheresApart",
                                ShapeDesc::Sphere(0.5f),
                                {{0, 5, 0}, {}},
                                ShapeDesc::Sphere(0.5f),
                                {{0.7f, 5.75f, 0}, {}},
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bodies, GravityKinematicAndConstraints) {
    PhysicsContext ctx;
    BodyId falling = ctx.Body({0, 5, 0});
    ctx.Box(falling, {0.5f, 0.5f, 0.5f});
    BodyId held = ctx.Body({3, 5, 0}, true);
    ctx.Box(held, {0.5f, 0.5f, 0.5f});
    BodyId frozen = ctx.Body({6, 5, 0});
    ctx.Box(frozen, {0.5f, 0.5f, 0.5f});
    ctx.world.SetConstraints(frozen, FreezePositionY | FreezeRotation);
    ctx.world.SetVelocity(held, {1, 0, 0});  // kinematic bodies ignore velocity
    ctx.Step(100);
    EXPECT_NEAR(ctx.world.BodyPose(falling).position.y, 0.5f, 0.05f);
    // The comparison is exact because neither gravity nor the given velocity may move a kinematic
    // body at all.
    EXPECT_EQ(ctx.world.BodyPose(held).position, (Vector3{3, 5, 0}));
    EXPECT_NEAR(ctx.world.BodyPose(frozen).position.y, 5.0f, 1e-4f);

    ctx.world.SetConstraints(frozen, FreezeAll);
    ctx.world.SetVelocity(frozen, {4, 4, 4});
    // The velocity and the impulse both push along x, so a freeze that stopped only one of them
    // would show in the x check.
    ctx.world.AddForce(frozen, {100, 0, 0}, ForceMode::Impulse);
    ctx.Step(10);
    EXPECT_NEAR(ctx.world.BodyPose(frozen).position.x, 6.0f, 1e-4f);

    // Back to dynamic, the held box falls; made kinematic again mid-fall, it stops there.
    ctx.world.SetKinematic(held, false);
    ctx.Step(40);
    float y = ctx.world.BodyPose(held).position.y;
    EXPECT_LT(y, 4.0f);
    ctx.world.SetKinematic(held, true);
    ctx.Step(20);
    // Exact equality shows that the speed gained in the fall does not carry on once the body is
    // kinematic.
    EXPECT_EQ(ctx.world.BodyPose(held).position.y, y);
}

// Bodies are found by their ids however many come and go: a gone body is not found, even after
// its id was asked for, and every other keeps its own mass.
TEST(Bodies, ManyMadeAndDestroyedAreFoundByTheirOwnIds) {
    PhysicsContext ctx(false);
    std::vector<BodyId> ids;
    for (int i = 0; i < 1200; ++i) {
        // Each mass is different, so an id that leads to the wrong body shows up as a wrong mass.
        // Whole numbers this small are exact in a float, which allows the equality check below.
        ids.push_back(ctx.Body({float(i % 40), 2, float(i / 40)}, false, 1.0f + float(i)));
        // The result is dropped on purpose: the call makes the world look the id up once while the
        // body still exists, before some of them are destroyed.
        ctx.world.Mass(ids.back());
    }
    for (size_t i = 0; i < ids.size(); i += 3) ctx.world.DestroyBody(ids[i]);
    // The newcomers weigh 5000, more than the heaviest original at 1200, so a gone id that reached
    // one of them would return 5000 instead of 0.
    for (int i = 0; i < 300; ++i) ctx.Body({0, 50, 0}, true, 5000);
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i % 3 == 0) {
            EXPECT_FALSE(ctx.world.HasBody(ids[i])) << i;
            EXPECT_EQ(ctx.world.Mass(ids[i]), 0.0f) << i;
        } else {
            EXPECT_EQ(ctx.world.Mass(ids[i]), 1.0f + float(i)) << i;
        }
    }
}

// A body frozen on every axis hangs where it is; let go, it falls onto the floor and rests on
// it, and frozen and let go again while resting it stays on the floor.
TEST(Bodies, AFrozenBodyLetGoLandsOnTheFloor) {
    PhysicsContext ctx;
    BodyDesc frozen;
    frozen.pose.position = {0, 3, 0};
    frozen.constraints = FreezeAll;
    BodyId box = ctx.world.CreateBody(frozen);
    ctx.Box(box, {0.5f, 0.5f, 0.5f});
    ctx.Step(30);
    EXPECT_EQ(ctx.world.BodyPose(box).position.y, 3.0f);
    ctx.world.SetConstraints(box, ConstraintNone);
    ctx.Step(100);
    EXPECT_NEAR(ctx.world.BodyPose(box).position.y, 0.5f, 0.05f);
    // The box is at rest by now, so this freezes and frees a body that already touches the floor;
    // it must neither sink through nor be thrown up.
    ctx.world.SetConstraints(box, FreezeAll);
    ctx.Step(5);
    ctx.world.SetConstraints(box, ConstraintNone);
    ctx.Step(50);
    EXPECT_NEAR(ctx.world.BodyPose(box).position.y, 0.5f, 0.05f);
}

// A frozen body placed each step (a traffic car): the pose read back is each placement's, with
// a new rotation as soon as it is given, a ray cast before the next step finds the body where
// it was put, and let go it falls as any other.
TEST(Bodies, AFrozenBodyPlacedEachStepReadsBackEachPlacement) {
    PhysicsContext ctx;
    BodyDesc d;
    d.pose.position = {0, 3, 0};
    d.constraints = FreezeAll;
    BodyId car = ctx.world.CreateBody(d);
    ctx.Box(car, {0.5f, 0.5f, 0.5f});
    const Quaternion east = Quaternion::Euler(0, 90, 0), north = Quaternion::Euler(0, 0, 0);
    // The absolute dot product of two unit quaternions is 1 for the same rotation and about 0.707
    // for two that are 90 degrees apart. The sign is dropped because q and -q are the same
    // rotation.
    auto turnedBy = [](Quaternion a, Quaternion b) {
        return std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    };
    for (int i = 1; i <= 5; ++i) {
        ctx.world.TeleportBody(car, {{0.2f * float(i), 3, 0}, east});
        ctx.Step(1);
        Pose p = ctx.world.BodyPose(car);
        EXPECT_EQ(p.position, (Vector3{0.2f * float(i), 3, 0})) << "step " << i;
        EXPECT_NEAR(turnedBy(p.rotation, east), 1, 1e-5f) << "step " << i;
    }
    // The position is the one the fifth placement left (0.2 * 5 = 1), so this placement changes
    // the rotation alone and must still be taken over.
    ctx.world.TeleportBody(car, {{1, 3, 0}, north});
    ctx.Step(1);
    EXPECT_NEAR(turnedBy(ctx.world.BodyPose(car).rotation, north), 1, 1e-5f) << "a new heading";

    ctx.world.TeleportBody(car, {{20, 3, 0}, north});
    // The floor lies under x 20 as well, so a hit by itself does not prove the point; the body id
    // and the height 3.5, the top of a unit box at y 3, do.
    auto hit = ctx.world.Raycast({20, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit) << "a ray before the step sees the body at its new place";
    EXPECT_EQ(hit->body, car);
    EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);

    ctx.world.SetConstraints(car, ConstraintNone);
    ctx.Step(20);
    EXPECT_LT(ctx.world.BodyPose(car).position.y, 2.9f) << "let go, it falls";
}

// The world's contact pools are sized for the game's levels; a scene with more touching pairs
// than they hold must still settle every body.
TEST(Bodies, MoreRestingBoxesThanTheContactPoolsHoldAllLand) {
    PhysicsContext ctx;
    std::vector<BodyId> boxes;
    for (int x = 0; x < 30; ++x) {
        for (int z = 0; z < 25; ++z) {
            // A spacing of 1.6 leaves gaps of 0.6 between unit boxes, so the 750 boxes touch the
            // floor and not one another. They start with 0.5 to fall.
            boxes.push_back(ctx.Body({-24 + 1.6f * float(x), 1, -24 + 1.6f * float(z)}));
            ctx.Box(boxes.back(), {0.5f, 0.5f, 0.5f});
        }
    }
    ctx.Step(90);
    // The assert ends the test at the first box that did not land instead of printing up to 750
    // failures.
    for (BodyId b : boxes) ASSERT_NEAR(ctx.world.BodyPose(b).position.y, 0.5f, 0.05f);
}

TEST(Bodies, MovingKinematicBodyPushesADynamicOne) {
    PhysicsContext ctx;
    BodyId pusher = ctx.Body({0, 0.5f, 0}, true);
    ctx.Box(pusher, {0.5f, 0.5f, 0.5f});
    BodyId box = ctx.Body({1.6f, 0.5f, 0});
    ctx.Box(box, {0.5f, 0.5f, 0.5f});
    // The faces start 0.6 apart and meet around step 15. The pusher ends at x 2 with its front
    // face at 2.5, so a box that was really pushed has its centre beyond that, while an untouched
    // one stays at 1.6.
    for (int n = 1; n <= 50; ++n) {
        ctx.world.SetBodyPose(pusher, {{0.04f * float(n), 0.5f, 0}, {}});
        ctx.Step();
    }
    EXPECT_GT(ctx.world.BodyPose(box).position.x, 2.5f);
}

// What a scene's end takes out in one go: everything (the broad phase starts afresh), all but
// the floor, or all but the floor with a zone switched off and on again in between. The world
// then works as new: a fresh box lands, a fresh zone reports its body, nothing gone is hit.
struct RemovalCase {
    const char* name;
    bool floorStays;
    // When true, `kept` is switched off and on inside the batch and must survive it; when false it
    // is destroyed with the rest.
    bool zoneBackInBetween;
};
class Removals : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(Removals, LeaveAWorkingWorld) {
    const RemovalCase& rc = GetParam();
    PhysicsContext ctx;
    BodyId box = ctx.Body({0, 0.5f, 0});
    ColliderId solid = ctx.Box(box, {0.5f, 0.5f, 0.5f});
    ColliderId zone = ctx.Box({}, {2, 2, 2}, {0, 1, 0}, true);
    ColliderId kept = ctx.Box({}, {1, 1, 1}, {20, 1, 20}, true);
    ctx.Step(5);
    ASSERT_EQ(ctx.Steps(TriggerPhase::Enter, zone, solid).size(), 1u);

    ctx.world.BeginRemovals();
    ctx.world.DestroyBody(box);
    // The collider hangs on the body destroyed just before, so this call comes with an id whose
    // owner is already gone and must do no harm.
    ctx.world.DestroyCollider(solid);
    ctx.world.DestroyCollider(zone);
    if (rc.zoneBackInBetween) {
        ctx.world.SetColliderEnabled(kept, false);
        ctx.world.SetColliderEnabled(kept, true);
    } else {
        ctx.world.DestroyCollider(kept);
    }
    if (!rc.floorStays) ctx.world.DestroyCollider(ctx.floor);
    ctx.world.EndRemovals();
    EXPECT_FALSE(ctx.world.HasBody(box));
    EXPECT_FALSE(ctx.world.HasCollider(zone));

    if (!rc.floorStays)
        ctx.floor =
            ctx.world.CreateCollider({}, {ShapeDesc::Box({50, 0.5f, 50}), {{0, -0.5f, 0}, {}}});
    BodyId fresh = ctx.Body({5, 3, 0});
    ColliderId freshSolid = ctx.Box(fresh, {0.5f, 0.5f, 0.5f});
    ColliderId freshZone = ctx.Box({}, {1, 1, 1}, {5, 0.5f, 0}, true);
    // The walker stands inside the place of `kept`, so it gets one enter if that zone came back
    // and none if it was destroyed.
    BodyId walker = ctx.Body({20, 1, 20}, true);
    ColliderId walkerSolid = ctx.Box(walker, {0.3f, 0.3f, 0.3f});
    // Earlier entries rightly name the old solid, so the search for leftovers starts at the events
    // logged after the removal.
    const size_t before = ctx.log.size();
    ctx.Step(100);
    EXPECT_NEAR(ctx.world.BodyPose(fresh).position.y, 0.5f, 0.05f);
    EXPECT_EQ(ctx.Steps(TriggerPhase::Enter, freshZone, freshSolid).size(), 1u);
    EXPECT_EQ(ctx.Steps(TriggerPhase::Enter, kept, walkerSolid).size(),
              rc.zoneBackInBetween ? 1u : 0u);
    for (size_t i = before; i < ctx.log.size(); ++i) {
        EXPECT_NE(ctx.log[i].a, solid);
        EXPECT_NE(ctx.log[i].b, solid);
    }
    // The ray goes down where the old box and zone stood, clear of the fresh ones at x 5, so it
    // must reach the floor.
    auto hit = ctx.world.Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ctx.floor);
}

INSTANTIATE_TEST_SUITE_P(Physics, Removals,
                         ::testing::Values(RemovalCase{"Everything", false, false},
                                           RemovalCase{"AllButTheFloor", true, false},
                                           RemovalCase{"AZoneLeavesAndComesBack", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, HitsSolidsSkipsTriggersUnlessAskedAndIgnoresABody) {
    PhysicsContext ctx;
    ColliderId zone = ctx.Box({}, {1, 1, 1}, {0, 3, 0}, true);
    BodyId body = ctx.Body({0, 6, 0}, true);
    ColliderId top = ctx.Box(body, {0.5f, 0.5f, 0.5f});
    // From y 10 the ray meets the box top at 6.5 (distance 3.5), then the zone from 4 to 2, then
    // the floor at 0. Ignoring the body uncovers the floor, or the zone when triggers are asked
    // for.
    auto down = [&](bool triggers, BodyId ignore) {
        return ctx.world.Raycast({0, 10, 0}, {0, -1, 0}, 100, triggers, ignore);
    };
    ASSERT_TRUE(down(false, {}));
    EXPECT_EQ(down(false, {})->collider, top);
    EXPECT_EQ(down(false, {})->body, body);
    EXPECT_NEAR(down(false, {})->distance, 3.5f, 1e-3f);
    EXPECT_EQ(down(false, body)->collider, ctx.floor);
    EXPECT_NEAR(down(false, body)->point.y, 0.0f, 1e-3f);
    EXPECT_EQ(down(true, body)->collider, zone);
    EXPECT_FALSE(ctx.world.Raycast({0, 10, 0}, {0, 1, 0}, 100));
}

TEST(Character, FallsWalksAndSlidesAlongAWall) {
    PhysicsContext ctx;
    ColliderId wall = ctx.Box({}, {0.5f, 2, 10}, {3, 2, 0});
    BodyId walker = ctx.Body({0, 2, 0}, true);
    ColliderDesc capsule;
    capsule.shape = ShapeDesc::Capsule(0.4f, 1.8f);
    // Half of the height 1.8 lifts the capsule so that the body's origin is at its feet, which is
    // why a standing walker reads y 0.
    capsule.pose.position = {0, 0.9f, 0};
    ctx.world.CreateCollider(walker, capsule);

    float fall = 0;
    uint8_t flags = 0;
    auto walk = [&](Vector3 v, int steps) {
        for (int i = 0; i < steps; ++i) {
            fall += 9.81f * PhysicsWorld::kFixedStep;
            // MoveCharacter takes a distance for this step, not a speed, hence the factor
            // kFixedStep. The flags describe this one move, so after a walk they hold the result
            // of its last step.
            flags = ctx.world.MoveCharacter(walker,
                                            (v + Vector3{0, -fall, 0}) * PhysicsWorld::kFixedStep);
            // Without this reset the fall speed would keep growing while the walker stands, and it
            // would drop at that speed on leaving the ground.
            if (flags & CollidedBelow) fall = 0;
            ctx.Step();
        }
    };
    walk({}, 60);
    EXPECT_TRUE(flags & CollidedBelow);
    EXPECT_NEAR(ctx.world.BodyPose(walker).position.y, 0.0f, 0.05f);

    walk({0, 0, 2}, 50);  // 2 m/s for 1 s
    Pose p = ctx.world.BodyPose(walker);
    EXPECT_NEAR(p.position.z, 2.0f, 0.05f);
    EXPECT_NEAR(p.position.x, 0.0f, 0.01f);

    // Diagonally into the wall at x = 2.5: stopped on x, still sliding on z.
    walk({2, 0, 2}, 100);
    p = ctx.world.BodyPose(walker);
    EXPECT_TRUE(flags & CollidedSides);
    EXPECT_NEAR(p.position.x, 2.5f - 0.4f, 0.05f);
    EXPECT_GT(p.position.z, 5.5f);
    EXPECT_TRUE(ctx.world.HasCollider(wall));
}

}  // namespace
