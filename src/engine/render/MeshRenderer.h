// How an object looks on the desktop: a mesh built by code when one is named, else one primitive
// of a size and colour; placed by the object's placement. The headless backend ignores it.
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
  public:
    enum class Shape { Box, Cylinder, Sphere, Plane, Capsule };

    MeshRenderer() = default;
    MeshRenderer(Shape s, Vector3 sz, Color c) : shape(s), size(sz), color(c) {}

    Shape shape = Shape::Box;
    // Full extents in the object's local axes, before its scale: a box's sides; a cylinder's,
    // sphere's or capsule's diameters (x, z) and height (y); a plane's sides (x, z), y unused.
    Vector3 size = Vector3::One();
    // Offset of the shape's centre from the object's origin, in local axes.
    Vector3 center;
    Color color;
    // Drawn instead of the shape when set, in the object's local axes (center and size unused;
    // color multiplies the mesh's own colours).
    std::shared_ptr<const Mesh> mesh;
    // Set on geometry that never moves once its scene is built (the city): a backend may merge
    // it with others of its material.
    bool staticGeometry = false;
};

// "box", "cylinder", "sphere", "plane", "capsule"; false for another word.
bool ParseMeshShape(const char* word, MeshRenderer::Shape* out);
const char* MeshShapeName(MeshRenderer::Shape shape);

}  // namespace engine
