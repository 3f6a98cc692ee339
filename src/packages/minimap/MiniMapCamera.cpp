#include "packages/minimap/MiniMapCamera.h"

#include <cmath>

#include "engine/Quaternion.h"
#include "engine/SceneObject.h"

namespace pkg {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
// The carrier is the camera's parent when it has one (the bus), else the camera's own object.
engine::SceneObject* Carrier(engine::SceneObject* self) {
    return self->Parent() ? self->Parent() : self;
}
}  // namespace

Vector3 MiniMapCamera::Centre() const { return Carrier(Owner())->Position(); }

float MiniMapCamera::Heading() const {
    return turnWithCarrier ? Carrier(Owner())->Rotation().Yaw() : 0.0f;
}

Vector2 MiniMapCamera::ToPicture(const Vector3& world) const {
    Vector3 d = world - Centre();
    float h = Heading() * Quaternion::kDegToRad;
    float s = std::sin(h), c = std::cos(h);
    // Heading h points along (sin h, cos h); its right is (cos h, -sin h).
    float ahead = d.x * s + d.z * c;
    float right = d.x * c - d.z * s;
    return {right / halfSize, ahead / halfSize};
}

void MiniMapCamera::LateUpdate() {
    // Looking straight down with the top of the picture along the heading.
    Owner()->SetPosition(Centre() + Vector3::Up() * height);
    Owner()->SetRotation(Quaternion::Euler(0, Heading(), 0) * Quaternion::Euler(90, 0, 0));
}

}  // namespace pkg
