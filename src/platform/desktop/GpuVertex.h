// The vertex as the GL buffers hold it: 32 bytes instead of the 48 of a MeshVertex. The normal
// is packed into 10 bits an axis (the shader normalises it again) and the colour into half
// floats (vertex colours may go a little past 1). Under software GL every buffer is a copy in
// ordinary memory, so the smaller vertex is memory saved as well as bandwidth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

struct GpuVertex {
    float position[3];
    uint32_t normal;    // x, y, z signed 10-bit normalised, as GL_INT_2_10_10_10_REV
    uint16_t color[4];  // half floats
    float u, v;
};
static_assert(sizeof(GpuVertex) == 32, "the layout the attributes describe");

uint16_t HalfOf(float f);
float FloatOfHalf(uint16_t h);
uint32_t PackNormal(const Vector3& n);
Vector3 UnpackNormal(uint32_t packed);

void PackVertices(const std::vector<MeshVertex>& in, std::vector<GpuVertex>& out);

// Indices as 16 bits when every one fits (`wide` cleared, the bytes in `narrow`), else left as
// they are. Returns the bytes to upload.
size_t NarrowIndices(const uint32_t* indices, size_t count, size_t vertexCount,
                     std::vector<uint16_t>& narrow, bool* wide);

}  // namespace engine
