// The three buses as the player sees them: one catalogue of name, paint and model builder that
// the showroom and the play scene both build from, so the bus on the stand is the bus driven.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/mesh/MeshBuilder.h"

namespace scenes {

class VehicleRig;

// Where a bus model's moving pieces sit, in the model's axes (road at y 0, nose towards +z).
struct BusFrame {
    struct Wheel {
        engine::Vector3 at;
        bool steered;
    };
    std::vector<Wheel> wheels;
    float wheelRadius = 0.5f;
    // The door's opening along the left side, ahead of the front wheels, where the boarding
    // walk comes in.
    float doorFront = 4.8f, doorRear = 3.7f;
};

struct BusLook {
    const char* name;
    engine::Color paint, trim;
    // Adds the body's fixed parts and says where the moving ones go.
    void (*build)(const BusLook& look, engine::MeshBuilder& body, BusFrame& frame);
};

// One entry per bus of the vehicle catalogue, in its order.
const std::vector<BusLook>& BusCatalogue();
const BusLook& BusLookAt(size_t index);  // wraps round past the last

// What AddBusModel made, for the set-up to wire into the game's fields.
struct BusModelParts {
    VehicleRig* rig = nullptr;
    engine::SceneObject* leftIndicators = nullptr;
    engine::SceneObject* rightIndicators = nullptr;
    engine::SceneObject* brakeLamps = nullptr;
};

// Builds bus `index`'s model as children of `bus` ("Model", its wheels, door leaves and lamps),
// with the road at `ground` in the bus's axes. The lit headlamps go under `headlights` when
// given, so whatever shows that object lights them.
BusModelParts AddBusModel(engine::SceneObject* bus, size_t index, float ground,
                          engine::SceneObject* headlights = nullptr);

}  // namespace scenes
