// Low-poly people: workers, the drop point's crowd, the free-walk figure and the seated riders.
// Head, torso, arms and legs in varied clothes; arms and legs are objects of their own so a gait
// can swing them from the shoulders and hips.
#pragma once

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"

namespace scenes {

struct PersonParts {
    engine::SceneObject* figure = nullptr;  // stands on its parent's origin, facing +z
    engine::SceneObject *leftArm = nullptr, *rightArm = nullptr;
    engine::SceneObject *leftLeg = nullptr, *rightLeg = nullptr;
};

struct PersonOptions {
    int variety = 0;       // picks skin, shirt, trousers and headwear
    bool placard = false;  // a protest placard on a pole, held over the head
    bool head = true;      // the free-walk figure has none: its eye is where the head would be
    bool limbs = true;     // false: one mesh, for figures that move only as a whole
    float ground = 0;      // the feet's height in the parent's axes
};

PersonParts AddPerson(engine::SceneObject* parent, const PersonOptions& options);

// One mesh of a person sitting (thighs forward), for riders seen through the windows.
std::shared_ptr<const engine::Mesh> SeatedPersonMesh(int variety);

}  // namespace scenes
