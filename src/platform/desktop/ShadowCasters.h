// Which faces of the static scenery the shadow pass needs. A face turned down can only darken
// what lies below it, under it along the sun's rays: the undersides of the ground, of the roads
// and of the buildings' floors rest on the ground and darken nothing, yet each of them covers a
// large share of the shadow map. The shadow pass leaves them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"
#include "platform/desktop/StaticBatch.h"

namespace engine {

class ShadowCasters {
  public:
    // The faces of every piece that can take the sun (the receivers), found by the squares of
    // a grid over the ground that their bounds touch. `sun` points towards the sun.
    ShadowCasters(const std::vector<StaticBatch::Piece>& pieces, const Vector3& sun);

    // Whether the triangle can darken a receiver: false only for a face turned down with no
    // receiver below it anywhere its shadow can fall.
    bool Casts(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& normal) const;

    // The chunk's indices become: the triangles only the view draws (faces that cast nothing),
    // then the ones both passes draw (in their order), then pieces of large faces turned down
    // for the shadow pass alone, cut by a grid so that only the parts that can darken something
    // are drawn (their vertices added). The view draws the first `viewCount` indices; the
    // shadow pass the last `shadowCount`. A chunk drawn from both sides is left as it is.
    // Of the view's triangles, those from `darkFirst` on are turned from the sun at every
    // corner: no sunlight reaches them, so they need no shadow lookup.
    struct Ranges {
        size_t viewCount = 0, shadowFirst = 0, shadowCount = 0, darkFirst = 0;
    };
    Ranges Arrange(StaticBatch::Chunk& chunk) const;

  private:
    struct Receiver {
        float x0, z0, x1, z1;  // bounds on the ground
        float y;               // lowest point
    };
    // Whether a receiver lies below `top` where the face with these bounds on the ground,
    // swept along the sun's rays down to the receiver, covers it.
    bool AnyBelow(float x0, float z0, float x1, float z1, float top) const;
    // Whether a vertex with this normal takes no sun (the shader's light is per vertex).
    bool Dark(const Vector3& normal) const;
    // The parts of a large face turned down that can darken something, as triangles of new
    // vertices appended to the chunk; false (and nothing added) where most of it can.
    bool Cut(StaticBatch::Chunk& chunk, const uint32_t tri[3], std::vector<uint32_t>& out) const;

    Vector3 sun_;
    float cell_ = 4;
    float x0_ = 0, z0_ = 0;
    int width_ = 0, depth_ = 0;
    float lowest_ = 0;  // of every receiver
    std::vector<Receiver> receivers_;
    // The receivers whose bounds touch each square of the ground, square after square.
    std::vector<uint32_t> start_, inSquare_;
};

}  // namespace engine
