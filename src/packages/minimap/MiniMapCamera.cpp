#include "packages/minimap/MiniMapCamera.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"

namespace pkg {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

engine::SceneObject* MiniMapCamera::Carrier() const {
    return Owner()->Parent() ? Owner()->Parent() : Owner();
}

float MiniMapCamera::CarrierHeading() const { return Carrier()->Rotation().Yaw(); }

float MiniMapCamera::Heading() const { return turnWithCarrier ? CarrierHeading() : 0.0f; }

MiniMapCamera::View MiniMapCamera::CurrentView() const {
    const float h = Heading() * Quaternion::kDegToRad;
    return {Carrier()->Position(), std::sin(h), std::cos(h), halfSize};
}

Vector2 MiniMapCamera::View::ToPicture(const Vector3& world) const {
    Vector3 d = world - centre;
    // Heading h points along (sin h, cos h); its right is (cos h, -sin h).
    float ahead = d.x * sin + d.z * cos;
    float right = d.x * cos - d.z * sin;
    return {right / halfSize, ahead / halfSize};
}

Vector2 MiniMapCamera::ToPicture(const Vector3& world) const {
    return CurrentView().ToPicture(world);
}

void MiniMapCamera::LateUpdate() {
    // Looking straight down with the top of the picture along the heading.
    Owner()->SetPosition(Carrier()->Position() + Vector3::Up() * height);
    Owner()->SetRotation(Quaternion::Euler(0, Heading(), 0) * Quaternion::Euler(90, 0, 0));
}

}  // namespace pkg
