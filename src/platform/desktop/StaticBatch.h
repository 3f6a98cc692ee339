// Scenery that never moves, merged once per scene load into a few large meshes: one for each
// texture and winding kind in each square cell of the ground, so that whole cells can still fall
// out of view. Positions and normals are baked into world space and colours multiplied in.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Mesh.h"
#include "platform/desktop/Mat4.h"

namespace engine {

// Which way a mesh's triangles turn relative to its normals: cross(b - a, c - a) along them
// (Outward), against them (Inward), or a mix (drawn from both sides).
enum class Winding { Outward, Inward, Mixed };
Winding WindingOf(const Mesh& mesh);

class StaticBatch {
  public:
    struct Piece {
        const Mesh* mesh = nullptr;
        Mat4 model;
        Color color;
    };
    // The pieces that go into one chunk, in order, and whether each is turned to wind outward.
    struct Group {
        std::shared_ptr<const Texture> texture;
        bool twoSided = false;
        std::vector<std::pair<uint32_t, bool>> pieces;  // index into the pieces, flipped
    };
    struct Chunk {
        std::shared_ptr<const Texture> texture;
        bool twoSided = false;  // else wound Outward
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
        Vector3 min, max;  // world bounds
    };

    // Which pieces share a chunk: cheap, so that the chunks can then be made (and uploaded, and
    // let go of) one at a time instead of all being held at once.
    static std::vector<Group> Plan(const std::vector<Piece>& pieces, float cellSize);
    static Chunk Fill(const Group& group, const std::vector<Piece>& pieces);
    // Every chunk at once: Plan, then Fill each group.
    static std::vector<Chunk> Build(const std::vector<Piece>& pieces, float cellSize);
};

// `p` placed by an affine `m` (no perspective divide).
Vector3 TransformPosition(const Mat4& m, const Vector3& p);
// The normal matrix of `m`'s upper 3x3 (its cofactors, sign-corrected for mirroring) applied to
// `n`, normalised.
Vector3 TransformNormal(const Mat4& m, const Vector3& n);
float Determinant3(const Mat4& m);

}  // namespace engine
