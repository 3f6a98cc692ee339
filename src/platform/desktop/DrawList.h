// What the 3D pass draws this frame: the camera it looks through and every shown mesh renderer
// as a world matrix and a colour, grouped by primitive, with the meshes built by code apart and
// the static scenery apart again (the renderer merges that once per scene load). Built on the
// CPU, no OpenGL here; the lists keep their memory from frame to frame.
#pragma once

#include <array>
#include <cstdint>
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
    // A renderer's mesh, valid while the frame is drawn.
    struct MeshInstance {
        Mat4 model;
        Color color;
        const Mesh* mesh = nullptr;
    };
    // A piece of static scenery: a mesh, or a primitive when `mesh` is null.
    struct StaticPiece {
        Mat4 model;
        Color color;
        const Mesh* mesh = nullptr;
        int primitive = kBox;
    };

    void Build(World& world);

    // Equal for frames that draw the same: the camera, every instance and mesh version.
    uint64_t Fingerprint() const;

    // The shown, enabled camera with the highest depth (the first found among equals), or null.
    static Camera* PickCamera(World& world);

    Camera* camera = nullptr;
    std::array<std::vector<Instance>, kPrimitiveCount> opaque;
    std::array<std::vector<Instance>, kPrimitiveCount> transparent;
    std::vector<MeshInstance> meshes;  // opaque
    std::vector<MeshInstance> transparentMeshes;
    std::vector<StaticPiece> statics;  // opaque only; see-through scenery stays in the lists above
    // Changes when the static set does (a scene load, a piece shown or hidden or changed).
    uint64_t staticSignature = 0;
};

}  // namespace engine
