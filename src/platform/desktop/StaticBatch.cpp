/*
 * Merges placed meshes into world-space chunks. Plan sorts the pieces into groups without baking
 * any vertex, Fill turns one group into vertices and indices, and Build runs both. The winding
 * found by WindingOf and the sign of the model's determinant together decide which pieces have
 * their triangles turned, so that the single-sided pieces of a chunk agree. Groups refer to pieces
 * by index, so Fill must get the same list that Plan saw.
 */
#include "platform/desktop/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace engine {

namespace {
Vector3 Column(const Mat4& m, int c) { return {m.At(0, c), m.At(1, c), m.At(2, c)}; }

}  // namespace

Vector3 TransformPosition(const Mat4& m, const Vector3& p) {
    return {m.At(0, 0) * p.x + m.At(0, 1) * p.y + m.At(0, 2) * p.z + m.At(0, 3),
            m.At(1, 0) * p.x + m.At(1, 1) * p.y + m.At(1, 2) * p.z + m.At(1, 3),
            m.At(2, 0) * p.x + m.At(2, 1) * p.y + m.At(2, 2) * p.z + m.At(2, 3)};
}

// Each triangle votes by the sign of its geometric normal against the sum of its corners' normals.
// Triangles without area, and those with an index out of range, do not vote.
Winding WindingOf(const Mesh& mesh) {
    size_t along = 0, against = 0;
    const size_t n = mesh.vertices.size();
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        if (ia >= n || ib >= n || ic >= n) continue;
        const MeshVertex &a = mesh.vertices[ia], &b = mesh.vertices[ib], &c = mesh.vertices[ic];
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        const float d = Vector3::Dot(face, a.normal + b.normal + c.normal);
        if (d > 0) ++along;
        if (d < 0) ++against;
    }
    // A few stray faces (slivers, a bevel seam) do not make a mesh two-sided.
    const size_t total = along + against;
    // Without a single vote the direction is unknown, and drawing both sides hides nothing.
    if (total == 0) return Winding::Mixed;
    // In whole numbers: 49 votes of 50 give 4900 >= 4900 and pass, while 48 of 50 give 4800 and
    // leave the mesh Mixed.
    if (along * 100 >= total * 98) return Winding::Outward;
    if (against * 100 >= total * 98) return Winding::Inward;
    return Winding::Mixed;
}

// The triple product of the columns: negative where the model mirrors, which reverses the winding
// of its triangles.
float Determinant3(const Mat4& m) {
    return Vector3::Dot(Column(m, 0), Vector3::Cross(Column(m, 1), Column(m, 2)));
}

// Cofactors keep a normal square to its surface under uneven scale, with no division by the
// determinant. With x scaled by 2, (1, 1, 0) becomes (1, 2, 0) before it is normalised, leaning
// away from the stretched axis.
Vector3 TransformNormal(const Mat4& m, const Vector3& n) {
    const Vector3 c0 = Column(m, 0), c1 = Column(m, 1), c2 = Column(m, 2);
    const Vector3 k0 = Vector3::Cross(c1, c2), k1 = Vector3::Cross(c2, c0),
                  k2 = Vector3::Cross(c0, c1);
    Vector3 r = k0 * n.x + k1 * n.y + k2 * n.z;
    // The cofactors carry the determinant's sign, so under a mirroring model the normal would come
    // out on the wrong side.
    if (Determinant3(m) < 0) r = -r;
    const float len = r.Magnitude();
    // A zero normal, or a model that flattens it away, has no direction left to normalise.
    return len > 1e-12f ? r / len : Vector3::Up();
}

std::vector<StaticBatch::Group> StaticBatch::Plan(const std::vector<Piece>& pieces,
                                                  float cellSize) {
    using Key = std::tuple<const Texture*, bool, int, int>;
    // Holds positions in `groups`, not pointers, because the vector moves its elements as it
    // grows. The groups come out in the order of their first pieces.
    std::map<Key, size_t> slot;
    // WindingOf walks the whole mesh, so pieces that share a mesh share its result.
    std::unordered_map<const Mesh*, Winding> windings;
    std::vector<Group> groups;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const Mesh* mesh = piece.mesh;
        if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) continue;
        auto w = windings.find(mesh);
        if (w == windings.end()) w = windings.emplace(mesh, WindingOf(*mesh)).first;
        const bool twoSided = w->second == Winding::Mixed;
        // An inward mesh and a mirroring model each reverse the winding, and together they cancel
        // out: only one of the two alone calls for a flip.
        const bool flip =
            !twoSided && ((w->second == Winding::Inward) != (Determinant3(piece.model) < 0));

        Vector3 lo, hi;
        mesh->Bounds(&lo, &hi);
        const Vector3 mid = TransformPosition(piece.model, (lo + hi) * 0.5f);
        // A piece goes whole into the cell of its box's centre, even where it reaches over the
        // border. Rounding is downwards: with cells of 50, -10 falls in cell -1 and 10 in cell 0,
        // where a plain cast would put both in 0. `cellSize` must be above zero.
        const int cx = static_cast<int>(std::floor(mid.x / cellSize));
        const int cz = static_cast<int>(std::floor(mid.z / cellSize));
        const Key key{mesh->texture.get(), twoSided, cx, cz};
        auto it = slot.find(key);
        if (it == slot.end()) {
            it = slot.emplace(key, groups.size()).first;
            groups.emplace_back();
            groups.back().texture = mesh->texture;
            groups.back().twoSided = twoSided;
        }
        groups[it->second].pieces.push_back({static_cast<uint32_t>(i), flip});
    }
    return groups;
}

StaticBatch::Chunk StaticBatch::Fill(const Group& group, const std::vector<Piece>& pieces) {
    Chunk chunk;
    chunk.texture = group.texture;
    chunk.twoSided = group.twoSided;
    // Counted first so that the arrays are allocated once; dropped triangles only leave some room
    // unused.
    size_t vertices = 0, indices = 0;
    for (const auto& [index, flip] : group.pieces) {
        vertices += pieces[index].mesh->vertices.size();
        indices += pieces[index].mesh->indices.size();
    }
    chunk.vertices.reserve(vertices);
    chunk.indices.reserve(indices);
    bool first = true;
    for (const auto& [index, flip] : group.pieces) {
        const Piece& piece = pieces[index];
        const Mesh* mesh = piece.mesh;
        const uint32_t base = static_cast<uint32_t>(chunk.vertices.size());
        for (const MeshVertex& v : mesh->vertices) {
            MeshVertex out = v;
            out.position = TransformPosition(piece.model, v.position);
            out.normal = TransformNormal(piece.model, v.normal);
            out.color = {v.color.r * piece.color.r, v.color.g * piece.color.g,
                         v.color.b * piece.color.b, v.color.a * piece.color.a};
            // The bounds start from a real vertex, otherwise the box would also stretch to
            // wherever `min` and `max` began.
            if (first) chunk.min = chunk.max = out.position;
            first = false;
            chunk.min = {std::min(chunk.min.x, out.position.x),
                         std::min(chunk.min.y, out.position.y),
                         std::min(chunk.min.z, out.position.z)};
            chunk.max = {std::max(chunk.max.x, out.position.x),
                         std::max(chunk.max.y, out.position.y),
                         std::max(chunk.max.z, out.position.z)};
            chunk.vertices.push_back(out);
        }
        const size_t n = mesh->vertices.size();
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
            if (a >= n || b >= n || c >= n) continue;  // a broken index would read past the end
            if (flip) std::swap(b, c);
            chunk.indices.insert(chunk.indices.end(), {base + a, base + b, base + c});
        }
    }
    return chunk;
}

std::vector<StaticBatch::Chunk> StaticBatch::Build(const std::vector<Piece>& pieces,
                                                   float cellSize) {
    std::vector<Chunk> chunks;
    for (const Group& group : Plan(pieces, cellSize)) chunks.push_back(Fill(group, pieces));
    return chunks;
}

}  // namespace engine
