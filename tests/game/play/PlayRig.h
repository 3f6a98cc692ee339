// A small stand-alone play set-up: a bus with its cameras and gauge, a level with two pick
// points and a drop point, and a receiver that counts the level's outcomes. Trigger contacts
// are delivered by hand, one physics step each, so a test controls exactly what the bus meets.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Image.h"
#include "game/play/ArrowFollow.h"
#include "game/play/CameraLookAtTarget.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelData.h"
#include "game/play/LevelOutcome.h"
#include "game/play/PassengerMove.h"
#include "game/state/GameManager.h"
#include "support/GameTestContext.h"

namespace testsupport {

// Builds a small play world in one constructor and lets a test drive the bus by calling its
// trigger handler directly. The level and the bus are each put together while inactive and
// switched on only once their fields are filled, so their components never become active half
// wired. After that, Stay runs a physics step and hands the zone's collider to Gameplay, and
// StayUntilPickUp repeats this until the zone is switched off. Outcomes travel through
// LevelOutcome to the counter, which adds them up, so an outcome delivered twice shows as 2.
class OutcomeCounter : public engine::Component, public LevelOutcomeReceiver {
  public:
    int fails = 0, completes = 0;
    void LevelFail() override { ++fails; }
    void LevelComplete() override { ++completes; }
};

struct PlayRig {
    // Declared first, so the context exists before the constructor body creates any object and is
    // destroyed after the other members.
    GameTestContext ctx;
    GameManager* gm = nullptr;
    OutcomeCounter* outcomes = nullptr;
    engine::SceneObject* bus = nullptr;
    Gameplay* play = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Image* gauge = nullptr;
    LevelData* level = nullptr;
    // picks[i] and groups[i] belong together: the workers of group i stand at the z of pick point
    // i.
    std::vector<engine::SceneObject*> picks, groups, views;
    engine::SceneObject* drop = nullptr;
    ArrowFollow* arrow = nullptr;

    engine::SceneObject* Zone(engine::SceneObject* parent, const char* name, const char* tag,
                              engine::Vector3 at, float yaw) {
        engine::SceneObject* z = engine::SceneObject::Create(name, parent);
        z->SetPosition(at);
        z->SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        z->SetTag(tag);
        z->AddComponent<engine::BoxCollider>()->SetTrigger(true);
        return z;
    }

    // firstGroupWorkers sizes only the first group; the second has 3 workers. A negative cameraFar
    // leaves the stored setting untouched, while 0 is a real value and is written.
    explicit PlayRig(int viewCount = 3, int firstGroupWorkers = 2, int cameraFar = -1) {
        using engine::SceneObject;
        gm = SceneObject::Create("GameManager")->AddComponent<GameManager>();
        ctx.Frames(1);
        outcomes = SceneObject::Create("Screen")->AddComponent<OutcomeCounter>();
        // Registered before the level and the bus exist, so no outcome of theirs can come too
        // early to be counted.
        LevelOutcome::SetReceiver(outcomes);
        arrow = SceneObject::Create("Arrow")->AddComponent<ArrowFollow>();

        SceneObject* lv = SceneObject::Create("Level");
        lv->SetActive(false);
        level = lv->AddComponent<LevelData>();
        picks.push_back(Zone(lv, "PickPoints[0]", "PickPoint", {10, 1.2f, 50}, 0));
        picks.push_back(Zone(lv, "PickPoints[1]", "PickPoint", {60, 1.2f, 90}, 90));
        // Only the first pick point starts active; the second one and the drop point wait for
        // their turn.
        picks[1]->SetActive(false);
        drop = Zone(lv, "DropPoint", "DropPoint", {100, 1.2f, 90}, 90);
        drop->SetActive(false);
        for (int g = 0; g < 2; ++g) {
            SceneObject* group = SceneObject::Create("ProtestorsObjects", lv);
            int count = g == 0 ? firstGroupWorkers : 3;
            for (int w = 0; w < count; ++w) {
                SceneObject* worker = SceneObject::Create("Protestor", group);
                worker->SetTag("Protestor");
                // With the default of 2 workers, group 0 stands at x 5 and 4, z 50; group 1 stands
                // at x 5, 4 and 3, z 90. These z values match the two pick points.
                worker->SetPosition({5.0f - w, 0, 50.0f + 40 * g});
                worker->AddComponent<engine::Animator>();
                // Leaves only movement in x and z free, so the workers need no ground to stand on.
                worker->AddComponent<engine::Rigidbody>()->SetConstraints(engine::FreezePositionY |
                                                                          engine::FreezeRotation);
                worker->AddComponent<engine::CapsuleCollider>()->SetTrigger(true);
                worker->AddComponent<PassengerMove>()->SetEnabled(false);
            }
            groups.push_back(group);
            level->ProtestorsObjects.emplace_back(group);
        }
        for (auto* p : picks) level->PickPoints.emplace_back(p);
        level->DropPoint = drop;
        // Must agree with the number of pick points and groups built above.
        level->NumberOfProtestorsPickPoints = 2;
        // The order is the route: first pick point, second pick point, then the drop point.
        level->MapDestinations = {picks[0], picks[1], drop};
        lv->SetActive(true);

        SceneObject* canvas = SceneObject::Create("Canvas");
        SceneObject* g = SceneObject::Create("ParkingImage", canvas);
        gauge = g->AddComponent<engine::Image>();
        gauge->SetFillAmount(0);
        g->SetActive(false);

        bus = SceneObject::Create("Bus");
        bus->SetActive(false);
        body = bus->AddComponent<engine::Rigidbody>();
        body->SetConstraints(engine::FreezeAll);  // no road here: it must not fall
        bus->AddComponent<engine::BoxCollider>();
        play = bus->AddComponent<Gameplay>();
        SceneObject* way = SceneObject::Create("WayPointsObject", bus);
        SceneObject::Create("WayPoint0", way)->SetLocalPosition({-3, 0, 3});
        play->WayPointsObject = way;
        play->ParkingImage = gauge;
        SceneObject* seated = SceneObject::Create("ProtestorsOnBus", bus);
        seated->SetActive(false);
        play->ProtestorsOnBus = seated;
        SceneObject* rig = SceneObject::Create("VehicleCamera", bus);
        auto* rigCam = SceneObject::Create("VehicleRigCamera", rig)->AddComponent<engine::Camera>();
        play->VehicleCamera = rig;
        play->VehicleRigCamera = rigCam;
        SceneObject* other = SceneObject::Create("OtherCamera", bus);
        other->AddComponent<engine::Camera>();
        other->AddComponent<CameraLookAtTarget>();
        // The other camera and the parking camera start inactive, which leaves the vehicle camera
        // as the one in use.
        other->SetActive(false);
        play->OtherCamera = other;
        SceneObject* parking = SceneObject::Create("ParkingCamera", bus);
        parking->SetActive(false);
        play->ParkingCamera = parking;
        for (int i = 0; i < viewCount; ++i) {
            SceneObject* v = SceneObject::Create("PlayerCameraViews", bus);
            // Each view gets its own x (0, 1, 2 and so on), so a test can tell from a position
            // which view was taken.
            v->SetLocalPosition({static_cast<float>(i), 5, -5});
            views.push_back(v);
            play->PlayerCameraViews.emplace_back(v);
        }
        // Written before the bus is activated, so the value is already stored when the bus's
        // components start.
        if (cameraFar >= 0) engine::Prefs::SetInt("CameraFar", cameraFar);
        bus->SetActive(true);
        ctx.Frames(1);
    }

    // Dereferences without a check, so the object must carry a collider; the zones, the workers
    // and the bus all do.
    engine::Collider& Col(engine::SceneObject* o) { return *o->GetComponent<engine::Collider>(); }
    // One physics step with the bus inside `zone`.
    void Stay(engine::SceneObject* zone) {
        engine::PhysicsSystem::Get().Physics().Step();
        play->OnTriggerStay(Col(zone));
    }
    // Stays until the gauge's action fires; returns the number of steps it took (0: never).
    int StayUntilPickUp(engine::SceneObject* zone, int limit = 200) {
        // The zone is checked after the contact, so the result includes the step that switched it
        // off. A limit of 0 returns 0 without any step.
        for (int step = 1; step <= limit; ++step) {
            Stay(zone);
            if (!zone->ActiveSelf()) return step;
        }
        return 0;
    }
    // Looked up through the OtherCamera field on each call, so it follows that field if a test
    // replaces the object.
    CameraLookAtTarget* Look() { return play->OtherCamera->GetComponent<CameraLookAtTarget>(); }
};

}  // namespace testsupport
