#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId.fetch_add(1, std::memory_order_relaxed)) {}

void Mesh::Bounds(Vector3* min, Vector3* max) const {
    *min = Vector3();
    *max = Vector3();
    if (vertices.empty()) return;
    *min = *max = vertices[0].position;
    for (const MeshVertex& v : vertices) {
        min->x = std::min(min->x, v.position.x);
        min->y = std::min(min->y, v.position.y);
        min->z = std::min(min->z, v.position.z);
        max->x = std::max(max->x, v.position.x);
        max->y = std::max(max->y, v.position.y);
        max->z = std::max(max->z, v.position.z);
    }
}

}  // namespace engine
