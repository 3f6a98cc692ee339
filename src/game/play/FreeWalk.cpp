/*
 * Enter and Leave are a pair around the walker's active flag, which is itself the record of
 * whether one is walking. Enter holds the bus's inputs, hides its shown camera and places the
 * walker; Leave reverses this using the bus and camera that Enter remembered.
 */
#include "game/play/FreeWalk.h"

#include "engine/core/Instances.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/time/Time.h"
#include "game/play/Gameplay.h"
#include "packages/vehicle/VehicleController.h"

using engine::Vector3;

void FreeWalk::Awake() { engine::SetInstance(this); }

void FreeWalk::OnDestroy() { engine::ForgetInstance(this); }

void FreeWalk::Enter() {
    pkg::VehicleController* bus = pkg::VehicleController::ActivePlayer();
    if (!Walker || Walking() || !bus) return;
    bus_ = bus;
    // The bus stands while the walk axes move the walker.
    pkg::DriverInput stand;
    stand.brake = 1;
    stand.handbrake = true;
    bus->HoldInputs(stand);
    busCamera_ = nullptr;
    if (auto* play = bus->Owner()->GetComponent<Gameplay>()) {
        // Only the shown camera is hidden and remembered, so Leave brings back that one; if none
        // is shown, none comes back.
        for (auto* cam : {&play->VehicleCamera, &play->OtherCamera, &play->ParkingCamera}) {
            if (*cam && (*cam)->Shown()) {
                busCamera_ = *cam;
                (*cam)->SetActive(false);
                break;
            }
        }
    }
    engine::SceneObject* bo = bus->Owner();
    Vector3 forward = bo->Forward();
    forward.y = 0;
    // A bus pointing straight up or down has no level heading, so a fixed one stands in.
    forward = forward.SqrMagnitude() > 1e-6f ? forward.Normalized() : Vector3::Forward();
    // For forward (0, 0, 1) this is (1, 0, 0), which puts the walker at the bus's x + 3.5.
    const Vector3 right = Vector3::Cross(Vector3::Up(), forward);
    Walker->SetPosition(bo->Position() + right * kBeside);
    Walker->SetRotation(engine::Quaternion::LookRotation(forward));
    Walker->SetActive(true);
    engine::Input::SetCursorLocked(true);
}

void FreeWalk::Leave() {
    if (!Walking()) return;
    Walker->SetActive(false);
    engine::Input::SetCursorLocked(false);
    if (busCamera_) busCamera_->SetActive(true);
    if (bus_) bus_->ReleaseInputs();
    busCamera_ = nullptr;
    bus_ = nullptr;
}

void FreeWalk::Update() {
    // Not while paused or after the level's end, when game time stands still.
    if (engine::Time::TimeScale() == 0) return;
    if (!engine::Input::GetKeyDown(kKey)) return;
    if (Walking())
        Leave();
    else
        Enter();
}
