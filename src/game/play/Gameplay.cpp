/*
 * Trigger callbacks drive the level: the zone's tag decides whether the parking gauge fills, a
 * gate moves or LevelOutcome gets a result, and IsGameOver lets only one result through. A full
 * gauge at a pick point starts PickUp, which gathers the workers, opens the door and freezes the
 * bus; a timed ActiveBusControls later frees it and shows the next pick point or the drop point.
 * ChangeCamera steps through the player's views, and CurrentPlayerCamera tells boarding which
 * camera to bring back.
 */
#include "game/play/Gameplay.h"

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Prefs.h"
#include "game/play/CameraLookAtTarget.h"
#include "game/play/LevelData.h"
#include "game/play/LevelOutcome.h"
#include "game/play/PassengerMove.h"
#include "packages/vehicle/VehicleController.h"

using engine::SceneObject;

namespace {
void SetShown(const engine::Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void Gameplay::Awake() {
    engine::SetInstance(this);
    SetPlayerCamerasFarView();
    Invoke("SetEngineSoundVolume", 3.0f, [this] { SetEngineSoundVolume(); });
}

void Gameplay::Start() {
    if (auto* vehicle = Owner()->GetComponent<pkg::VehicleController>())
        vehicle->SetSemiAutomatic(true);
}

void Gameplay::SetPlayerCamerasFarView() {
    // 250 applies when no preference is stored. Awake is the only caller, so a later change does
    // not reach this bus.
    float far = static_cast<float>(engine::Prefs::GetInt("CameraFar", 250));
    if (VehicleRigCamera) VehicleRigCamera->farClipPlane = far;
    if (OtherCamera) {
        if (auto* cam = OtherCamera->GetComponent<engine::Camera>()) cam->farClipPlane = far;
    }
}

void Gameplay::SetEngineSoundVolume() {
    // Only finds the holder of the bus's sound sources; no volume changes.
    EngineSound = Owner()->FindChild("All Audio Sources");
}

// With two bus colliders in one zone, the gauge gains 0.01 in a step, not 0.02. The entry step is
// covered too, since OnTriggerEnter forwards to OnTriggerStay.
bool Gameplay::FirstStayThisStep(engine::Collider& zone) {
    uint64_t step = engine::PhysicsSystem::Get().Physics().StepCount();
    if (step != stayStep_) {
        stayStep_ = step;
        staysThisStep_.clear();
    }
    for (const engine::Collider* c : staysThisStep_) {
        if (c == &zone) return false;
    }
    staysThisStep_.push_back(&zone);
    return true;
}

void Gameplay::OnTriggerStay(engine::Collider& other) {
    SceneObject& zone = *other.Owner();
    engine::Image* gauge = ParkingImage.Get();
    if (zone.CompareTag("PickPoint")) {
        if (!FirstStayThisStep(other)) return;
        if (gauge) gauge->Owner()->SetActive(true);
        // Tested before the gauge is raised, so the step that fills it does not pick up; a later
        // one does. The comparison is exact: 0.99 is not yet full.
        if (gauge && gauge->FillAmount() == 1.0f) PickUp(zone);
        if (gauge) gauge->SetFillAmount(gauge->FillAmount() + 0.01f);
    } else if (zone.CompareTag("Water")) {
        if (!IsGameOver) {
            LevelOutcome::Fail("Water");
            IsGameOver = true;
        }
    } else if (zone.CompareTag("DropPoint")) {
        if (!FirstStayThisStep(other)) return;
        if (gauge) gauge->Owner()->SetActive(true);
        // Unlike a pick point, the zone is not switched off here, so the flag must keep later
        // steps from completing the level again.
        if (gauge && gauge->FillAmount() == 1.0f && !IsGameOver) {
            LevelOutcome::Complete();
            IsGameOver = true;
        }
        if (gauge) gauge->SetFillAmount(gauge->FillAmount() + 0.01f);
    }
}

void Gameplay::OnTriggerEnter(engine::Collider& other) {
    SceneObject& zone = *other.Owner();
    // The engine reports staying from the step after the entry, yet the entry step is the first
    // step inside: without this the gauge would count from the second one.
    if (zone.CompareTag("PickPoint") || zone.CompareTag("DropPoint") || zone.CompareTag("Water")) {
        OnTriggerStay(other);
        return;
    }
    if (zone.CompareTag("Gate")) {
        if (auto* anim = zone.GetComponent<engine::Animator>()) anim->SetBool("GateOpen", true);
    } else if (zone.CompareTag("Protestor")) {
        if (!IsGameOver) {
            LevelOutcome::Fail("Protestor");
            IsGameOver = true;
        }
    }
}

void Gameplay::OnTriggerExit(engine::Collider& other) {
    SceneObject& zone = *other.Owner();
    if (zone.CompareTag("PickPoint") || zone.CompareTag("DropPoint")) {
        // Leaving early loses the progress, so the stops of two visits do not add up.
        if (ParkingImage) ParkingImage->SetFillAmount(0);
    } else if (zone.CompareTag("Gate")) {
        if (auto* anim = zone.GetComponent<engine::Animator>()) anim->SetBool("GateOpen", false);
    }
}

// The workers must be gathered before the door opens, as OpenDoor leads straight to
// PickProtestors, which sends off the gathered list.
void Gameplay::PickUp(SceneObject& zone) {
    GetAllPassengers();
    doorByPickUp_ = true;
    OpenDoor();
    doorByPickUp_ = false;
    // A kinematic body ignores forces, so the bus stays at the zone while it boards;
    // ActiveBusControls undoes this.
    if (auto* body = Owner()->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
    if (ParkingImage) ParkingImage->Owner()->SetActive(false);
    Owner()->SetPosition(zone.Position());
    Owner()->SetRotation(zone.Rotation());
    zone.SetActive(false);
    if (ParkingImage) ParkingImage->SetFillAmount(0);
}

void Gameplay::GetAllPassengers() {
    // Emptied first, so an early return leaves no workers from the previous point; boarding then
    // runs with nobody.
    ProtestorsObject = nullptr;
    CurrentProtestors.clear();
    ProtestorsObjectCount = 0;
    LevelData* level = LevelData::Instance();
    if (!level || PickPointCount < 0 ||
        PickPointCount >= static_cast<int32_t>(level->ProtestorsObjects.size()))
        return;
    ProtestorsObject = level->ProtestorsObjects[PickPointCount];
    if (!ProtestorsObject) return;
    ProtestorsObjectCount = static_cast<int32_t>(ProtestorsObject->ChildCount());
    for (SceneObject* worker : ProtestorsObject->Children()) CurrentProtestors.emplace_back(worker);
}

void Gameplay::OpenDoor() {
    // Boarding has just been prepared by GetAllPassengers only inside a pick-up.
    if (!doorByPickUp_) return;
    if (VehicleCamera && VehicleCamera->Shown()) {
        VehicleCamera->SetActive(false);
    } else {
        SetShown(OtherCamera, false);
    }
    SetShown(ParkingCamera, true);
    PickProtestors();
}

void Gameplay::PickProtestors() {
    for (const auto& ref : CurrentProtestors) {
        SceneObject* worker = ref.Get();
        if (!worker) continue;
        if (auto* anim = worker->GetComponent<engine::Animator>()) anim->SetBool("Run", true);
        if (auto* walk = worker->GetComponent<PassengerMove>()) walk->SetEnabled(true);
        if (auto* capsule = worker->GetComponent<engine::CapsuleCollider>())
            capsule->SetEnabled(false);
    }
    boarding_ = true;
    // Boarding ends after this fixed delay, whether or not the workers have arrived, and even with
    // an empty list.
    Invoke("ActiveBusControls", 3.0f, [this] { ActiveBusControls(); });
}

void Gameplay::ActiveBusControls() {
    boarding_ = false;
    SetShown(ProtestorsOnBus, true);
    CurrentProtestors.clear();
    if (auto* body = Owner()->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
    SetShown(ParkingCamera, false);
    // 0 stands for VehicleCamera; any other value means OtherCamera was in use.
    if (CurrentPlayerCamera != 0) {
        SetShown(OtherCamera, true);
    } else {
        SetShown(VehicleCamera, true);
    }
    PickPointCount = PickPointCount + 1;
    LevelData* level = LevelData::Instance();
    if (!level) return;
    // With NumberOfProtestorsPickPoints at 2, the first pick-up makes the count 1 and shows
    // PickPoints[1], the second makes it 2 and shows the drop point.
    if (PickPointCount == level->NumberOfProtestorsPickPoints) {
        SetShown(level->DropPoint, true);
    } else if (PickPointCount >= 0 &&
               PickPointCount < static_cast<int32_t>(level->PickPoints.size())) {
        SetShown(level->PickPoints[PickPointCount], true);
    }
    level->UpdateMiniMap();
}

// With two views, presses aim OtherCamera at view 0, then at view 1, then return to VehicleCamera.
// CurrentPlayerCamera is thus the index of the next view, and is non-zero while OtherCamera is in
// use.
void Gameplay::ChangeCamera() {
    const int32_t views = static_cast<int32_t>(PlayerCameraViews.size());
    if (CurrentPlayerCamera < views) {
        if (CurrentPlayerCamera == 0) {
            SetShown(VehicleCamera, false);
            if (OtherCamera && VehicleCamera) {
                // Starts from the pose of the camera just hidden, so the change of camera does not
                // jump.
                OtherCamera->SetPosition(VehicleCamera->Position());
                OtherCamera->SetRotation(VehicleCamera->Rotation());
            }
            SetShown(OtherCamera, true);
        }
        if (OtherCamera) {
            if (auto* look = OtherCamera->GetComponent<CameraLookAtTarget>())
                look->Target = PlayerCameraViews[CurrentPlayerCamera];
        }
        CurrentPlayerCamera = CurrentPlayerCamera + 1;
    } else {
        SetShown(OtherCamera, false);
        if (OtherCamera && VehicleCamera) {
            VehicleCamera->SetPosition(OtherCamera->Position());
            VehicleCamera->SetRotation(OtherCamera->Rotation());
        }
        SetShown(VehicleCamera, true);
        CurrentPlayerCamera = 0;
    }
}
