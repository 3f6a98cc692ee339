/*
 * Numbers meshes and tracks who keeps the copy of a mesh whose arrays were let go. ReleaseArrays
 * records a holder number, and Lost looks it up among those opened by OpenHolder and not yet
 * closed. One lock guards that set and its counter, but not the mesh's own fields.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextMeshId{1};
std::mutex g_holdersLock;
// Starts at 1 and only counts up, so a closed holder's number is not handed out again and its
// meshes stay lost.
uint64_t g_nextHolder = 1;
std::set<uint64_t>& OpenHolders() {
    static std::set<uint64_t> open;
    return open;
}
}  // namespace

uint64_t Mesh::OpenHolder() {
    std::lock_guard<std::mutex> lock(g_holdersLock);
    const uint64_t holder = g_nextHolder++;
    OpenHolders().insert(holder);
    return holder;
}

void Mesh::CloseHolder(uint64_t holder) {
    std::lock_guard<std::mutex> lock(g_holdersLock);
    OpenHolders().erase(holder);
}

bool Mesh::Lost() const {
    if (!released_) return false;
    std::lock_guard<std::mutex> lock(g_holdersLock);
    return OpenHolders().count(holder_) == 0;
}

Mesh::Mesh() : id_(g_nextMeshId.fetch_add(1, std::memory_order_relaxed)) {}

std::shared_ptr<const Mesh> Mesh::KeepForTheRun(std::shared_ptr<const Mesh> mesh) {
    if (!mesh) return mesh;
    const Mesh* raw = mesh.get();
    {
        static std::mutex lock;
        // Never destroyed: a renderer may still point at its mesh while static objects go.
        static auto* kept = new std::vector<std::shared_ptr<const Mesh>>;
        std::lock_guard<std::mutex> guard(lock);
        kept->push_back(std::move(mesh));
    }
    // Aliases an empty pointer: the handle is non-null but owns nothing, and the list above keeps
    // the mesh alive.
    return std::shared_ptr<const Mesh>(std::shared_ptr<const Mesh>(), raw);
}

void Mesh::ReleaseArrays(uint64_t holder) const {
    if (released_) return;
    // Counted before the swap empties indices; TriangleCount relies on it afterwards.
    releasedTriangles_ = indices.size() / 3;
    released_ = true;
    holder_ = holder;
    Mesh* self = const_cast<Mesh*>(this);
    // Swapped with empty ones: `= {}` would keep the capacity.
    std::vector<MeshVertex>().swap(self->vertices);
    std::vector<uint32_t>().swap(self->indices);
}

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
