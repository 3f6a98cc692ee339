#include "scenes/models/VehicleRig.h"

#include <algorithm>
#include <cmath>

#include "engine/mesh/MeshBuilder.h"
#include "engine/time/Time.h"
#include "game/play/Gameplay.h"
#include "packages/vehicle/VehicleController.h"

namespace scenes {

using engine::Quaternion;
using engine::Vector3;

void VehicleRig::Start() {
    last_ = Owner()->Position();
    if (engine::MeshBuilder::GeometryWanted()) Pose();
}

void VehicleRig::LateUpdate() {
    // Rolling without slip: the turn is the distance along the heading over the radius, so a
    // replay or a placement moves the wheels as truly as the physics does.
    const Vector3 now = Owner()->Position();
    const float along = Vector3::Dot(now - last_, Owner()->Forward());
    // A jump of many metres in one frame is the set-up placing the vehicle, not a drive.
    const bool placed = (now - last_).SqrMagnitude() > kPlacedMetres * kPlacedMetres;
    last_ = now;
    if (WheelRadius > 0 && !placed) {
        spin_ += along / WheelRadius * Quaternion::kRadToDeg;
        // Within a turn already, the remainder is the angle itself.
        if (!(std::fabs(spin_) < 360.0f)) spin_ = std::fmod(spin_, 360.0f);
    }
    const pkg::VehicleController* controller = Controller.Get();
    steer_ = controller ? controller->SteerAngleDeg() : 0.0f;
    if (BrakeLamps) {
        const bool braking = controller && controller->CurrentInput().brake > 0.01f;
        if (BrakeLamps->ActiveSelf() != braking) BrakeLamps->SetActive(braking);
    }
    const Gameplay* bus = Bus.Get();
    doorOpen_ = bus && bus->Boarding();
    const float step = static_cast<float>(engine::Time::DeltaTime()) / kDoorSeconds;
    opening_ = std::clamp(opening_ + (doorOpen_ ? step : -step), 0.0f, 1.0f);
    // Without triangles nothing shows the pieces: the state above is kept, the poses skipped.
    if (engine::MeshBuilder::GeometryWanted()) Pose();
}

void VehicleRig::Pose() {
    const Quaternion roll = Quaternion::AngleAxis(spin_, Vector3::Right());
    const Quaternion turned = Quaternion::Euler(0, steer_, 0) * roll;
    for (const Wheel& w : Wheels) {
        if (engine::SceneObject* o = w.object.Get()) o->SetLocalRotation(w.steered ? turned : roll);
    }
    // Eased so the leaves slow into their stops.
    const float eased = opening_ * opening_ * (3 - 2 * opening_);
    for (const DoorLeaf& leaf : Door) {
        if (engine::SceneObject* o = leaf.object.Get())
            o->SetLocalRotation(Quaternion::Euler(0, leaf.openYaw * eased, 0));
    }
}

}  // namespace scenes
