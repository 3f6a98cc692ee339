// Triangle lists (positions only: the shader finds each face's normal) of the unit primitives,
// centred on the origin and one unit across: box, cylinder and sphere around the y axis, and a
// plane lying in x-z. Capsules are drawn as a cylinder and two spheres.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class PrimitiveMesh {
  public:
    static std::vector<Vector3> Box();
    static std::vector<Vector3> Cylinder(int segments = 20);
    static std::vector<Vector3> Sphere(int segments = 16, int rings = 10);
    static std::vector<Vector3> Plane();
};

}  // namespace engine
