// Value types of the physics layer: handles, shape and body descriptions, query results.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// Handles are never reused, so a handle to a destroyed body or collider is simply unknown.
struct BodyId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

struct ColliderId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(ColliderId, ColliderId) = default;
    friend auto operator<=>(ColliderId, ColliderId) = default;
};

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// A collision shape in its own frame. Capsules stand along their local Y axis.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
    float radius = 0.5f;                    // sphere, capsule
    float height = 2.0f;                    // capsule, caps included
    std::vector<Vector3> vertices;          // mesh (static only)
    std::vector<uint32_t> indices;          // mesh, three per triangle

    static ShapeDesc Box(Vector3 half) { return {ShapeKind::Box, half, 0, 0, {}, {}}; }
    static ShapeDesc Sphere(float r) { return {ShapeKind::Sphere, {}, r, 0, {}, {}}; }
    static ShapeDesc Capsule(float r, float h) { return {ShapeKind::Capsule, {}, r, h, {}, {}}; }
    static ShapeDesc Mesh(std::vector<Vector3> v, std::vector<uint32_t> i) {
        return {ShapeKind::Mesh, {}, 0, 0, std::move(v), std::move(i)};
    }
};

// Per-axis freezes (world axes), combinable.
enum Constraint : uint8_t {
    ConstraintNone = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

struct BodyDesc {
    Pose pose;
    float mass = 1.0f;
    bool kinematic = false;
    uint8_t constraints = ConstraintNone;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float friction = 0.6f;
};

// A collider on a body (pose relative to the body) or static (body none, pose in the world).
struct ColliderDesc {
    ShapeDesc shape;
    Pose pose;
    bool isTrigger = false;
    float friction = 0.6f;
    void* user = nullptr;  // the owner's back pointer, handed back in queries and events
};

enum class TriggerPhase { Enter, Stay, Exit };

// One trigger contact of a step; at least one of a and b is a trigger.
struct TriggerEvent {
    TriggerPhase phase;
    ColliderId a, b;
};

struct RaycastHit {
    ColliderId collider;
    BodyId body;  // none for a static collider
    Vector3 point, normal;
    float distance = 0;
};

// What a character move touched.
enum CollisionFlag : uint8_t {
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4
};

}  // namespace engine
