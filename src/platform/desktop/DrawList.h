// What the 3D pass draws this frame: the camera it looks through and every shown mesh renderer
// as a world matrix and a colour, grouped by primitive. Built on the CPU, no OpenGL here.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "platform/desktop/Mat4.h"

namespace engine {

class Camera;
class Mesh;
class World;

class DrawList {
  public:
    // Unit primitives the GPU holds; a capsule becomes a cylinder and two spheres.
    enum Primitive { kBox, kCylinder, kSphere, kPlane, kPrimitiveCount };

    struct Instance {
        Mat4 model;
        Color color;
    };
    // A renderer that names a mesh, drawn as it is.
    struct MeshItem {
        Mat4 model;
        Color color;
        std::shared_ptr<const Mesh> mesh;
    };

    void Build(World& world);

    // The shown, enabled camera with the highest depth (the first found among equals), or null.
    static Camera* PickCamera(World& world);

    Camera* camera = nullptr;
    std::array<std::vector<Instance>, kPrimitiveCount> opaque;
    std::array<std::vector<Instance>, kPrimitiveCount> transparent;
    std::vector<MeshItem> meshes, transparentMeshes;
};

}  // namespace engine
