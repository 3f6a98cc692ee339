/*
 * Turns its owner about the vertical axis by frame time, and sets its height from a sine of game
 * time.
 */
#include "scenes/models/Beacon.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/time/Time.h"

namespace scenes {

void Beacon::Awake() { restY_ = Owner()->LocalPosition().y; }

void Beacon::Update() {
    angle_ = std::fmod(angle_ + DegreesPerSecond * engine::Time::DeltaTime(), 360.0f);
    if (!engine::MeshBuilder::GeometryWanted()) return;  // nothing shows the turn
    Owner()->SetLocalRotation(engine::Quaternion::Euler(0, angle_, 0));
    engine::Vector3 p = Owner()->LocalPosition();
    const double t = engine::Time::GameTime();
    // Worked from the height noted in Awake, not the current one, so the lifts don't add up.
    p.y = restY_ + Lift * static_cast<float>(std::sin(2 * 3.14159265 * t / Period));
    Owner()->SetLocalPosition(p);
}

}  // namespace scenes
