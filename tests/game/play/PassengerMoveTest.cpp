// A boarding worker's walk along the bus's waypoints: velocity towards the waypoint, one
// waypoint per frame at most, gone after the last one, standing still at speed 0.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/play/Gameplay.h"
#include "game/play/PassengerMove.h"
#include "support/GameTestContext.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Sets up a bus with its waypoints and a worker at the origin whose walk is still switched off.
// ctx is the first member, so it is constructed before the scene objects are made in the
// constructor's body.
struct Walk {
    testsupport::GameTestContext ctx;
    SceneObject* worker = nullptr;
    PassengerMove* move = nullptr;
    engine::Rigidbody* body = nullptr;

    explicit Walk(const std::vector<Vector3>& waypoints, float speed = 4) {
        SceneObject* bus = SceneObject::Create("Bus");
        SceneObject* way = SceneObject::Create("WayPointsObject", bus);
        // The waypoints share one name, so a test tells them apart by their order, as curWaypoint
        // does.
        for (const Vector3& p : waypoints) SceneObject::Create("WayPoint", way)->SetPosition(p);
        bus->AddComponent<Gameplay>()->WayPointsObject = way;
        worker = SceneObject::Create("Protestor");
        body = worker->AddComponent<engine::Rigidbody>();
        // Height and rotation are frozen, so gravity cannot pull the worker down and contacts
        // cannot tip it over. The trigger collider lets it pass through things without being
        // pushed.
        body->SetConstraints(engine::FreezePositionY | engine::FreezeRotation);
        worker->AddComponent<engine::CapsuleCollider>()->SetTrigger(true);
        move = worker->AddComponent<PassengerMove>();
        move->speed = speed;
        // Disabled before the first frame, so each test decides when the walk starts.
        move->SetEnabled(false);
        ctx.Frames(1);
    }
};

TEST(PassengerMove, AnEmptyWaypointChainEndsTheWalkAtOnce) {
    Walk w({});
    // The Ref turns false once the object is destroyed, whereas the plain pointer in w would
    // dangle.
    engine::Ref<SceneObject> worker = w.worker;
    w.move->SetEnabled(true);
    w.ctx.Frames(1);
    EXPECT_FALSE(worker) << "destroyed on the first enabled frame";
}

TEST(PassengerMove, AdvancesOneWaypointPerFrame) {
    // The worker stands within 1.0 of the first three waypoints.
    Walk w({{0, 0, 0.2f}, {0, 0, 0.4f}, {0, 0, 0.6f}, {0, 0, 20}});
    // Drops the lines logged during setup, so the last entry below comes from the walk.
    engine::Log::ClearMemory();
    w.move->SetEnabled(true);
    for (int frame = 1; frame <= 3; ++frame) {
        w.ctx.Frames(1);
        EXPECT_EQ(w.move->curWaypoint, frame);
        ASSERT_FALSE(engine::Log::Recent().empty());
        EXPECT_EQ(engine::Log::Recent().back(), std::to_string(frame)) << "the new index is logged";
    }
    // The fourth waypoint is 20 away, so the index stays at 3. The worker stands at x = 0, which
    // puts the whole velocity of 4 along z.
    w.ctx.Frames(1);
    EXPECT_EQ(w.move->curWaypoint, 3);
    EXPECT_NEAR(w.move->velocity.z, 4, 1e-4) << "then it walks at its speed";
    EXPECT_NEAR(w.move->velocity.Magnitude(), 4, 1e-4);
}

TEST(PassengerMove, WalksToTheLastWaypointAndLeaves) {
    Walk w({{0, 0, 4}, {3, 0, 4}});
    engine::Ref<SceneObject> worker = w.worker;
    w.move->SetEnabled(true);
    // At speed 4, half a second covers about 2 of the 4 units to the first waypoint: past 1, but
    // not yet there.
    w.ctx.Run(0.5);
    ASSERT_TRUE(worker);
    EXPECT_GT(worker->Position().z, 1) << "moved by its body's velocity";
    EXPECT_GT(Vector3::Dot(worker->Forward(), {0, 0, 1}), 0.9f) << "faces its waypoint";
    // The whole way is about 7 units, or 1.75 s at speed 4, so 3 s more leaves ample time to
    // finish.
    w.ctx.Run(3);
    EXPECT_FALSE(worker);
}

TEST(PassengerMove, AtSpeedZeroNeverMovesNorLeaves) {
    Walk w({{0, 0, 10}}, 0);
    engine::Ref<SceneObject> worker = w.worker;
    w.move->SetEnabled(true);
    w.ctx.Run(3);
    ASSERT_TRUE(worker);
    EXPECT_EQ(worker->Position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(w.move->curWaypoint, 0);
}

// Before boarding the walker collects the bus's waypoints once, 5 seconds of game time after its
// creation.
TEST(PassengerMove, CollectsTheWaypointsFiveGameSecondsAfterCreation) {
    Walk w({{0, 0, 4}, {3, 0, 4}});
    EXPECT_TRUE(w.move->wayPoints.empty());
    // At time scale 0 the ten seconds of frames add no game time, so a wait measured in real time
    // would fail here.
    engine::Time::SetTimeScale(0);
    w.ctx.Run(10);
    EXPECT_TRUE(w.move->wayPoints.empty()) << "no game time has passed";
    engine::Time::SetTimeScale(1);
    // Setup has already run one frame, and 4.9 s more still falls short of 5. The next 0.2 s
    // crosses it.
    w.ctx.Run(4.9);
    EXPECT_TRUE(w.move->wayPoints.empty());
    w.ctx.Run(0.2);
    EXPECT_EQ(w.move->wayPoints.size(), 2u);
    EXPECT_TRUE(w.move->wayPointsObject);
    // The collecting must work while the component is disabled, as it has been since setup.
    EXPECT_FALSE(w.move->Enabled()) << "still waiting";
}

}  // namespace
