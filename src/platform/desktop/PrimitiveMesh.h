// The unit primitives as meshes with flat normals (each face its own vertices), centred on the
// origin and one unit across: box, cylinder and sphere around the y axis, and a plane lying in
// x-z facing up. Capsules are drawn as a cylinder and two spheres. Windings follow the normals
// (cross(b - a, c - a) points out), white vertices, no texture.
#pragma once

#include "engine/render/Mesh.h"

namespace engine {

class PrimitiveMesh {
  public:
    static Mesh Box();
    static Mesh Cylinder(int segments = 20);
    static Mesh Sphere(int segments = 16, int rings = 10);
    static Mesh Plane();
};

}  // namespace engine
