// The bus behaviour: the parking gauge counted in single precision, the pick-up and its three
// seconds of boarding, fails that happen once, gates, and the camera cycle.
#include <gtest/gtest.h>

#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/play/PlayRig.h"
#include "scenes/GateBarrier.h"

namespace {

using testsupport::PlayRig;

// When the gauge fills, counted in steps inside the zone: 102 from empty, 101 from the 0.01 a
// pick-up leaves.
struct GaugeCase {
    const char* what;
    // True uses the drop zone, where a full gauge completes the level; false uses the first
    // pick-up zone.
    bool drop;
    float startFill;
    // Counted from 1, the step on which the pick-up or completion is first seen.
    int firesOn;
};
// From empty, a hundred steps stop just below 1, step 101 fills the gauge and step 102 finds it
// full and fires. A start at 0.01 is where the first step would have led, so everything comes one
// step earlier, on 101.
constexpr GaugeCase kGaugeCases[] = {
    {"pick-up from an empty gauge", false, 0, 102},
    {"pick-up from 0.01 (as after a pick-up)", false, 0.01f, 101},
    {"completion from an empty gauge", true, 0, 102},
    {"completion from 0.01", true, 0.01f, 101},
};

TEST(ParkingGauge, SinglePrecisionSteps) {
    // The premise of the step counts below: a hundred additions stop just short of 1.
    float fill = 0;
    for (int i = 0; i < 100; ++i) fill += 0.01f;
    EXPECT_EQ(fill, 0.99999934f);

    for (const GaugeCase& c : kGaugeCases) {
        SCOPED_TRACE(c.what);
        PlayRig rig;
        rig.gauge->SetFillAmount(c.startFill);
        engine::SceneObject* zone = c.drop ? rig.drop : rig.picks[0];
        zone->SetActive(true);
        int fired = 0;
        // The limit of 300 lies far beyond 102, so a gauge that never fires ends with fired at 0
        // instead of looping forever. The drop case runs on through all 300 steps, to show that
        // staying on does not complete the level again.
        for (int step = 1; step <= 300; ++step) {
            if (!zone->ActiveSelf()) break;  // the pick-up took the zone away
            rig.Stay(zone);
            EXPECT_LE(rig.gauge->FillAmount(), 1.0f);
            // A pick-up shows by its zone being switched off, a completion by the counter of
            // outcomes.
            bool happened = c.drop ? rig.outcomes->completes > 0 : !zone->ActiveSelf();
            if (happened && fired == 0) fired = step;
        }
        EXPECT_EQ(fired, c.firesOn);
        if (c.drop) {
            EXPECT_EQ(rig.outcomes->completes, 1) << "staying on completes only once";
            EXPECT_EQ(rig.gauge->FillAmount(), 1.0f);
        } else {
            // A pick-up leaves 0.01 in a hidden gauge, not 0, which is why the next pick-up takes
            // 101 steps; a completion leaves it full.
            EXPECT_FLOAT_EQ(rig.gauge->FillAmount(), 0.01f);
            EXPECT_FALSE(rig.gauge->Owner()->ActiveSelf());
        }
    }
}

// The same counts with the physics delivering the contacts: physics steps from the one on which
// the bus enters the zone (step 1), not stay calls, since the entry step is a step inside too.
TEST(ParkingGauge, CountedInPhysicsStepsFromTheStepTheBusEnters) {
    for (const GaugeCase& c : kGaugeCases) {
        SCOPED_TRACE(c.what);
        PlayRig rig;
        engine::SceneObject* zone = c.drop ? rig.drop : rig.picks[0];
        zone->SetActive(true);
        rig.gauge->SetFillAmount(c.startFill);
        engine::PhysicsSystem& physics = engine::PhysicsSystem::Get();
        // One step with the bus still away from the zone, to show that the fill changes through
        // contact only.
        physics.PhysicsStep(engine::Time::FixedDeltaTime());
        ASSERT_EQ(rig.gauge->FillAmount(), c.startFill) << "outside the zone nothing counts";
        // Moved between two physics steps, so the first step of the loop is the one on which the
        // bus enters.
        rig.bus->SetPosition(zone->Position());
        int fired = 0;
        for (int step = 1; step <= 300 && fired == 0; ++step) {
            physics.PhysicsStep(engine::Time::FixedDeltaTime());
            if (c.drop ? rig.outcomes->completes > 0 : !zone->ActiveSelf()) fired = step;
        }
        EXPECT_EQ(fired, c.firesOn);
    }
}

TEST(ParkingGauge, LeavingTheZoneStartsTheCountAgain) {
    PlayRig rig;
    // Eighty steps fill the gauge only partly. If leaving did not empty it, the pick-up below
    // would need just 22 more steps instead of the full 102.
    for (int i = 0; i < 80; ++i) rig.Stay(rig.picks[0]);
    EXPECT_TRUE(rig.gauge->Owner()->ActiveSelf());
    rig.play->OnTriggerExit(rig.Col(rig.picks[0]));
    EXPECT_EQ(rig.gauge->FillAmount(), 0.0f);
    EXPECT_TRUE(rig.gauge->Owner()->ActiveSelf()) << "the gauge stays visible";
    EXPECT_EQ(rig.StayUntilPickUp(rig.picks[0]), 102);
}

TEST(PickUp, FreezesTheBusOnThePickPointAndBoardsForThreeSeconds) {
    PlayRig rig;
    engine::Prefs::SetInt("Arrow", 1);
    ASSERT_EQ(rig.StayUntilPickUp(rig.picks[0]), 102);
    // Exact equality: the bus is put on the zone's own position, not merely stopped near it.
    EXPECT_EQ(rig.bus->Position(), rig.picks[0]->Position());
    EXPECT_TRUE(rig.body->IsKinematic());
    EXPECT_TRUE(rig.play->ParkingCamera->ActiveSelf());
    EXPECT_FALSE(rig.play->VehicleCamera->ActiveSelf());
    for (engine::SceneObject* w : rig.groups[0]->Children()) {
        EXPECT_TRUE(w->GetComponent<engine::Animator>()->GetBool("Run"));
        EXPECT_TRUE(w->GetComponent<PassengerMove>()->Enabled());
        EXPECT_FALSE(w->GetComponent<engine::CapsuleCollider>()->Enabled());
    }
    EXPECT_EQ(rig.play->ProtestorsObjectCount, 2);

    // 2.9 and then 0.2 seconds bracket the three seconds of boarding: still held at 2.9, handed
    // back by 3.1.
    rig.ctx.Run(2.9);
    EXPECT_TRUE(rig.body->IsKinematic());
    EXPECT_EQ(rig.play->PickUps(), 0);
    rig.ctx.Run(0.2);
    EXPECT_FALSE(rig.body->IsKinematic());
    EXPECT_EQ(rig.play->PickUps(), 1);
    EXPECT_TRUE(rig.play->ProtestorsOnBus->ActiveSelf());
    EXPECT_FALSE(rig.play->ParkingCamera->ActiveSelf());
    EXPECT_TRUE(rig.play->VehicleCamera->ActiveSelf());
    EXPECT_TRUE(rig.play->CurrentProtestors.empty());
    EXPECT_TRUE(rig.picks[1]->ActiveSelf()) << "the next zone";
    // The drop zone must stay hidden until the last group is aboard, here after the second
    // pick-up.
    EXPECT_FALSE(rig.drop->ActiveSelf());
    EXPECT_EQ(rig.arrow->ArrowTarget.Get(), rig.picks[1]);

    // The second pick-up starts from the 0.01 the first one left; the drop point follows it.
    ASSERT_EQ(rig.StayUntilPickUp(rig.picks[1]), 101);
    EXPECT_EQ(rig.bus->Position(), rig.picks[1]->Position());
    EXPECT_EQ(rig.bus->Rotation(), rig.picks[1]->Rotation()) << "turned as the zone faces";
    rig.ctx.Run(3.1);
    EXPECT_EQ(rig.play->PickUps(), 2);
    EXPECT_TRUE(rig.drop->ActiveSelf());
    EXPECT_EQ(rig.arrow->ArrowTarget.Get(), rig.drop);
    EXPECT_EQ(rig.level->CurrentDestinationIndex(), 2);
}

TEST(PickUp, BoardingCountsGameTimeNotRealTime) {
    PlayRig rig;
    ASSERT_EQ(rig.StayUntilPickUp(rig.picks[0]), 102);
    engine::Time::SetTimeScale(0);
    rig.ctx.Run(10);
    EXPECT_TRUE(rig.body->IsKinematic()) << "frozen game time holds the boarding";
    EXPECT_EQ(rig.play->PickUps(), 0);
    // At half speed three game seconds take six real ones: 5.9 gives 2.95, just short, and 0.2
    // more gives 3.05.
    engine::Time::SetTimeScale(0.5f);
    rig.ctx.Run(5.9);
    EXPECT_EQ(rig.play->PickUps(), 0);
    rig.ctx.Run(0.2);
    EXPECT_EQ(rig.play->PickUps(), 1);
    EXPECT_FALSE(rig.body->IsKinematic());
    // The time scale is global, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1);
}

TEST(PickUp, AnEmptyWorkerGroupBoardsNobodyButStillTakesThreeSeconds) {
    // The second argument sets the workers in each group. With none, the hand-over can't depend on
    // a last worker arriving, so the three seconds must come from the timer alone.
    PlayRig rig(3, 0);
    ASSERT_EQ(rig.StayUntilPickUp(rig.picks[0]), 102);
    EXPECT_EQ(rig.play->ProtestorsObjectCount, 0);
    EXPECT_TRUE(rig.play->CurrentProtestors.empty());
    rig.ctx.Run(2.9);
    EXPECT_EQ(rig.play->PickUps(), 0);
    EXPECT_TRUE(rig.body->IsKinematic());
    rig.ctx.Run(0.2);
    EXPECT_EQ(rig.play->PickUps(), 1);
}

TEST(PickUp, TheDoorButtonOutsideAPickUpIsIgnored) {
    PlayRig rig;
    rig.play->OpenDoor();  // driving
    EXPECT_TRUE(rig.play->VehicleCamera->ActiveSelf());
    EXPECT_FALSE(rig.play->ParkingCamera->ActiveSelf());
    // The press must not leave a delayed hand-over pending, which would later count a pick-up that
    // never took place.
    EXPECT_FALSE(rig.play->IsInvoking("ActiveBusControls"));
    ASSERT_EQ(rig.StayUntilPickUp(rig.picks[0]), 102);
    rig.play->OpenDoor();  // during boarding: no second hand-over
    rig.ctx.Run(3.5);
    // A second hand-over would make this 2 and, with two groups in the rig, bring up the drop zone
    // too.
    EXPECT_EQ(rig.play->PickUps(), 1);
    EXPECT_FALSE(rig.drop->ActiveSelf());
}

TEST(Fails, WaterAndAWaitingWorkerEndTheLevelOnlyOnce) {
    enum Event { Water, Worker, Complete };
    struct Case {
        const char* what;
        std::vector<Event> events;
        int fails, completes;
    };
    // Whichever ending comes first stands. In the last case the gauge is full in the drop zone,
    // yet the earlier fail keeps completes at 0.
    const Case cases[] = {
        {"water on every step", {Water, Water, Water}, 1, 0},
        {"a worker, then water", {Worker, Water}, 1, 0},
        {"water, then a worker", {Water, Worker, Worker}, 1, 0},
        {"completed, then water and a worker", {Complete, Water, Worker}, 0, 1},
        {"failed, then the drop zone", {Water, Complete}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayRig rig;
        rig.drop->SetActive(true);
        // Taken from the second group, which has not been picked up and is still waiting.
        engine::SceneObject* worker = rig.groups[1]->Child(0);
        engine::SceneObject* water = rig.Zone(nullptr, "River", "Water", {0, -3, 0}, 0);
        for (Event e : c.events) {
            // Water acts on every step of contact, so it is sent as a stay and can repeat; a
            // worker is hit on entering.
            if (e == Water) rig.Stay(water);
            if (e == Worker) rig.play->OnTriggerEnter(rig.Col(worker));
            if (e == Complete) {
                // Filled by hand, so that a single stay completes the level instead of 102.
                rig.gauge->SetFillAmount(1);
                rig.Stay(rig.drop);
            }
        }
        EXPECT_EQ(rig.outcomes->fails, c.fails);
        EXPECT_EQ(rig.outcomes->completes, c.completes);
        // Set by a completion as well as by a fail, which is what shuts out the later events.
        EXPECT_TRUE(rig.play->GameOver());
    }
}

TEST(Gates, TheBarrierOpensWhileTheBusIsInTheGateVolume) {
    PlayRig rig;
    engine::SceneObject* gate = rig.Zone(nullptr, "Gate", "Gate", {0, 0, 200}, 0);
    auto* anim = gate->AddComponent<engine::Animator>();
    engine::SceneObject* arm = engine::SceneObject::Create("Barrier", gate);
    auto* bar = arm->AddComponent<engine::BoxCollider>();
    auto* barrier = gate->AddComponent<scenes::GateBarrier>();
    barrier->Arm = arm;

    rig.play->OnTriggerEnter(rig.Col(gate));
    EXPECT_TRUE(anim->GetBool("GateOpen"));
    rig.ctx.Run(0.1);
    // The collider goes off as soon as the arm starts to move, long before Opening() reaches 1, so
    // a bus at the gate is not held up.
    EXPECT_FALSE(bar->Enabled()) << "an opening arm no longer blocks";
    rig.ctx.Run(1.2);
    EXPECT_FLOAT_EQ(barrier->Opening(), 1.0f);
    rig.play->OnTriggerExit(rig.Col(gate));
    EXPECT_FALSE(anim->GetBool("GateOpen"));
    rig.ctx.Run(0.5);
    // While closing, the arm stays passable until it is fully down; only at Opening() 0 does the
    // collider come back.
    EXPECT_FALSE(bar->Enabled());
    rig.ctx.Run(1.0);
    EXPECT_EQ(barrier->Opening(), 0.0f);
    EXPECT_TRUE(bar->Enabled());
}

TEST(Cameras, TheButtonCyclesThroughNViewsAndBackToTheChaseCamera) {
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE("views: " + std::to_string(n));
        PlayRig rig(n);
        // Two full rounds, since one round is n views plus the chase camera.
        for (int press = 1; press <= 2 * (n + 1); ++press) {
            rig.play->ChangeCamera();
            // State 0 is the chase camera and state s shows views[s - 1]. With three views, press
            // 5 gives 5 % 4 = 1, the first view again; with none, each press gives 0 and the chase
            // camera stays.
            int state = press % (n + 1);
            EXPECT_EQ(rig.play->PlayerCamera(), state) << "press " << press;
            EXPECT_EQ(rig.play->VehicleCamera->ActiveSelf(), state == 0);
            EXPECT_EQ(rig.play->OtherCamera->ActiveSelf(), state != 0);
            if (state != 0) {
                EXPECT_EQ(rig.Look()->Target.Get(), rig.views[state - 1]);
            }
        }
    }
}

TEST(Cameras, AnAlternativeViewIsKeptAcrossAPickUp) {
    PlayRig rig(3);
    rig.play->ChangeCamera();
    rig.play->ChangeCamera();
    ASSERT_EQ(rig.play->PlayerCamera(), 2);
    ASSERT_EQ(rig.StayUntilPickUp(rig.picks[0]), 102);
    // During boarding the parking camera replaces whichever camera was on, but the chosen state is
    // kept, so the hand-over can return to view 2 and not to the chase camera.
    EXPECT_FALSE(rig.play->OtherCamera->ActiveSelf());
    EXPECT_FALSE(rig.play->VehicleCamera->ActiveSelf());
    EXPECT_TRUE(rig.play->ParkingCamera->ActiveSelf());
    rig.ctx.Run(3.1);
    EXPECT_TRUE(rig.play->OtherCamera->ActiveSelf());
    EXPECT_FALSE(rig.play->VehicleCamera->ActiveSelf());
    EXPECT_EQ(rig.Look()->Target.Get(), rig.views[1]);
    EXPECT_EQ(rig.play->PlayerCamera(), 2);
}

TEST(Cameras, TheStoredFarDistanceReachesBothPlayerCameras) {
    PlayRig rig(3, 2, 400);
    // The rig's third argument is the stored distance. The two cameras are separate components, so
    // each must be given it.
    EXPECT_EQ(rig.play->VehicleRigCamera->farClipPlane, 400);
    EXPECT_EQ(rig.play->OtherCamera->GetComponent<engine::Camera>()->farClipPlane, 400);
}

}  // namespace
