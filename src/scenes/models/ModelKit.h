// Small helpers every model builder shares: a palette, parts added by centre and size, and the
// child object that draws a finished mesh.
#pragma once

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/mesh/Shapes.h"
#include "engine/render/MeshRenderer.h"

namespace scenes::kit {

using engine::Color;
using engine::MeshBuilder;
using engine::Quaternion;
using engine::Vector3;

// One palette for every model, so the city, its vehicles and its people read as one picture.
namespace palette {
constexpr Color kGlass{0.14f, 0.2f, 0.28f, 1};
constexpr Color kTyre{0.09f, 0.09f, 0.1f, 1};
constexpr Color kRubber{0.16f, 0.16f, 0.18f, 1};
constexpr Color kSteel{0.62f, 0.64f, 0.67f, 1};
constexpr Color kChrome{0.82f, 0.84f, 0.86f, 1};
constexpr Color kLampOff{0.78f, 0.78f, 0.72f, 1};
constexpr Color kLampLit{1.0f, 0.98f, 0.82f, 1};
constexpr Color kAmberOff{0.62f, 0.38f, 0.08f, 1};
constexpr Color kAmberLit{1.0f, 0.62f, 0.05f, 1};
constexpr Color kRedOff{0.45f, 0.06f, 0.06f, 1};
constexpr Color kRedLit{1.0f, 0.12f, 0.08f, 1};
constexpr Color kWhite{0.94f, 0.94f, 0.92f, 1};
constexpr Color kSkin[] = {{0.87f, 0.7f, 0.55f, 1},
                           {0.7f, 0.52f, 0.38f, 1},
                           {0.55f, 0.39f, 0.27f, 1},
                           {0.42f, 0.29f, 0.2f, 1}};
constexpr Color kLeaf[] = {
    {0.22f, 0.48f, 0.2f, 1}, {0.3f, 0.55f, 0.22f, 1}, {0.18f, 0.42f, 0.26f, 1}};
constexpr Color kBark{0.38f, 0.26f, 0.16f, 1};
constexpr Color kKerb{0.7f, 0.7f, 0.68f, 1};
constexpr Color kPaving{0.74f, 0.71f, 0.65f, 1};
}  // namespace palette

inline Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

inline void Box(MeshBuilder& b, Vector3 centre, Vector3 size, Color c, float bevel = 0,
                Quaternion rotation = Quaternion::Identity()) {
    b.Add(engine::shapes::Box(size, bevel), engine::Placement{centre, rotation, Vector3::One()}, c);
}

// A child object that draws `mesh`, with no collider.
inline engine::SceneObject* Piece(engine::SceneObject* parent, const std::string& name,
                                  std::shared_ptr<const engine::Mesh> mesh, Vector3 at = {},
                                  bool staticGeometry = false) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    o->SetLocalPosition(at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->staticGeometry = staticGeometry;
    return o;
}

}  // namespace scenes::kit
