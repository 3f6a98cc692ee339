// The flat ground of physics tests: a static box named "Floor" whose top face is the plane
// y = 0 (or the height of `centre`), `extent` metres wide along x and z.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"

namespace testsupport {

inline engine::SceneObject* MakeFloor(float extent = 2000, engine::Vector3 centre = {0, 0, 0}) {
    engine::SceneObject* floor = engine::SceneObject::Create("Floor");
    floor->SetPosition({centre.x, centre.y - 0.5f, centre.z});
    floor->AddComponent<engine::BoxCollider>()->SetSize({extent, 1, extent});
    return floor;
}

}  // namespace testsupport
