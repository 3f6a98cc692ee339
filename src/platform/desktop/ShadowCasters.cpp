#include "platform/desktop/ShadowCasters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
// Flat faces resting on one another meet at the same height: a receiver must lie lower than
// this to count as below a face.
constexpr float kTouch = 0.02f;
// Squares of the grid at most this many a side: the squares grow on a larger map.
constexpr int kMostSquares = 512;

struct Triangle {
    Vector3 p[3];
    Vector3 normal;  // the sum of the vertices' normals
};

// Every whole triangle of the pieces in world space, with `each(triangle, twoSided)`.
template <typename F>
void ForEachTriangle(const std::vector<StaticBatch::Piece>& pieces, F each) {
    for (const StaticBatch::Piece& piece : pieces) {
        const Mesh* mesh = piece.mesh;
        if (!mesh) continue;
        const bool twoSided = WindingOf(*mesh) == Winding::Mixed;
        const size_t n = mesh->vertices.size();
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            Triangle t;
            bool valid = true;
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = mesh->indices[i + k];
                if (v >= n) {
                    valid = false;
                    break;
                }
                t.p[k] = TransformPosition(piece.model, mesh->vertices[v].position);
                t.normal = t.normal + TransformNormal(piece.model, mesh->vertices[v].normal);
            }
            if (valid) each(t, twoSided);
        }
    }
}

bool TurnedDown(const Vector3& normal) { return normal.y < -0.5f * normal.Magnitude(); }

// An underside larger than this, metres squared, that casts somewhere is cut into squares of
// this side, so that the shadow pass draws only the squares that can darken something.
constexpr float kCutArea = 256;
constexpr float kCutSquare = 8;

}  // namespace

ShadowCasters::ShadowCasters(const std::vector<StaticBatch::Piece>& pieces, const Vector3& sun)
    : sun_(sun.Normalized()) {
    lowest_ = kNone;
    float lo[2] = {kNone, kNone}, hi[2] = {-kNone, -kNone};
    ForEachTriangle(pieces, [&](const Triangle& t, bool twoSided) {
        // A face turned from the sun is dark whatever is above it: only the others receive.
        if (!twoSided && Vector3::Dot(t.normal, sun_) <= 0) return;
        Receiver r{kNone, kNone, -kNone, -kNone, kNone};
        for (const Vector3& p : t.p) {
            r.x0 = std::min(r.x0, p.x);
            r.z0 = std::min(r.z0, p.z);
            r.x1 = std::max(r.x1, p.x);
            r.z1 = std::max(r.z1, p.z);
            r.y = std::min(r.y, p.y);
        }
        lo[0] = std::min(lo[0], r.x0);
        lo[1] = std::min(lo[1], r.z0);
        hi[0] = std::max(hi[0], r.x1);
        hi[1] = std::max(hi[1], r.z1);
        lowest_ = std::min(lowest_, r.y);
        receivers_.push_back(r);
    });
    if (receivers_.empty()) return;  // width_ stays 0
    cell_ = std::max(4.0f, std::max(hi[0] - lo[0], hi[1] - lo[1]) / kMostSquares);
    x0_ = lo[0];
    z0_ = lo[1];
    width_ = static_cast<int>((hi[0] - lo[0]) / cell_) + 1;
    depth_ = static_cast<int>((hi[1] - lo[1]) / cell_) + 1;
    // Counted, then filled: one array of receivers for all the squares.
    const size_t squares = static_cast<size_t>(width_) * depth_;
    start_.assign(squares + 1, 0);
    auto each = [this](const Receiver& r, auto&& f) {
        const int i0 = static_cast<int>((r.x0 - x0_) / cell_);
        const int i1 = static_cast<int>((r.x1 - x0_) / cell_);
        const int k0 = static_cast<int>((r.z0 - z0_) / cell_);
        const int k1 = static_cast<int>((r.z1 - z0_) / cell_);
        for (int k = k0; k <= k1; ++k) {
            for (int i = i0; i <= i1; ++i) f(static_cast<size_t>(k) * width_ + i);
        }
    };
    for (const Receiver& r : receivers_) each(r, [this](size_t s) { ++start_[s + 1]; });
    for (size_t s = 0; s < squares; ++s) start_[s + 1] += start_[s];
    inSquare_.resize(start_[squares]);
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    for (uint32_t n = 0; n < receivers_.size(); ++n) {
        each(receivers_[n], [&](size_t s) { inSquare_[next[s]++] = n; });
    }
}

bool ShadowCasters::AnyBelow(float x0, float z0, float x1, float z1, float top) const {
    if (width_ == 0) return false;
    // Down to the lowest receiver at most; each receiver then by its own height.
    const float most = top - lowest_;
    const float dx = -sun_.x / sun_.y, dz = -sun_.z / sun_.y;
    const float sx0 = x0 + std::min(dx * most, 0.0f), sx1 = x1 + std::max(dx * most, 0.0f);
    const float sz0 = z0 + std::min(dz * most, 0.0f), sz1 = z1 + std::max(dz * most, 0.0f);
    const int i0 = std::max(0, static_cast<int>(std::floor((sx0 - x0_) / cell_)));
    const int i1 = std::min(width_ - 1, static_cast<int>(std::floor((sx1 - x0_) / cell_)));
    const int k0 = std::max(0, static_cast<int>(std::floor((sz0 - z0_) / cell_)));
    const int k1 = std::min(depth_ - 1, static_cast<int>(std::floor((sz1 - z0_) / cell_)));
    for (int k = k0; k <= k1; ++k) {
        for (int i = i0; i <= i1; ++i) {
            const size_t s = static_cast<size_t>(k) * width_ + i;
            for (uint32_t n = start_[s]; n < start_[s + 1]; ++n) {
                const Receiver& r = receivers_[inSquare_[n]];
                if (r.y >= top - kTouch) continue;
                const float d = top - r.y;
                // Bounds that only meet along an edge do not overlap.
                if (r.x1 > x0 + std::min(dx * d, 0.0f) + kTouch &&
                    r.x0 < x1 + std::max(dx * d, 0.0f) - kTouch &&
                    r.z1 > z0 + std::min(dz * d, 0.0f) + kTouch &&
                    r.z0 < z1 + std::max(dz * d, 0.0f) - kTouch)
                    return true;
            }
        }
    }
    return false;
}

bool ShadowCasters::Casts(const Vector3& a, const Vector3& b, const Vector3& c,
                          const Vector3& normal) const {
    if (!TurnedDown(normal) || sun_.y <= 1e-3f) return true;
    const float top = std::max({a.y, b.y, c.y});
    return AnyBelow(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}), std::max({a.x, b.x, c.x}),
                    std::max({a.z, b.z, c.z}), top);
}

bool ShadowCasters::Dark(const Vector3& normal) const {
    // A little past square to the sun: the packed normals the shader reads are rounded.
    return Vector3::Dot(normal, sun_) < -0.02f * normal.Magnitude();
}

ShadowCasters::Ranges ShadowCasters::Arrange(StaticBatch::Chunk& chunk) const {
    Ranges r;
    std::vector<uint32_t>& idx = chunk.indices;
    r.viewCount = r.shadowCount = r.darkFirst = idx.size();
    if (chunk.twoSided) return r;
    std::vector<uint32_t> viewOnly, both, dark, shadowOnly;
    both.reserve(idx.size());
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const uint32_t tri[3] = {idx[t], idx[t + 1], idx[t + 2]};
        const MeshVertex& a = chunk.vertices[tri[0]];
        const MeshVertex& b = chunk.vertices[tri[1]];
        const MeshVertex& c = chunk.vertices[tri[2]];
        const Vector3 normal = a.normal + b.normal + c.normal;
        if (!Casts(a.position, b.position, c.position, normal)) {
            viewOnly.insert(viewOnly.end(), tri, tri + 3);
        } else if (TurnedDown(normal) &&
                   Vector3::Cross(b.position - a.position, c.position - a.position).Magnitude() >
                       2 * kCutArea) {
            // Most of a large underside may rest on the ground while an edge of it hangs over
            // something lower: only the pieces that can darken something are drawn.
            if (Cut(chunk, tri, shadowOnly)) {
                viewOnly.insert(viewOnly.end(), tri, tri + 3);
            } else {
                both.insert(both.end(), tri, tri + 3);
            }
        } else if (Dark(a.normal) && Dark(b.normal) && Dark(c.normal)) {
            dark.insert(dark.end(), tri, tri + 3);
        } else {
            both.insert(both.end(), tri, tri + 3);
        }
    }
    idx = std::move(viewOnly);
    r.shadowFirst = idx.size();
    idx.insert(idx.end(), both.begin(), both.end());
    r.darkFirst = idx.size();
    idx.insert(idx.end(), dark.begin(), dark.end());
    r.viewCount = idx.size();
    idx.insert(idx.end(), shadowOnly.begin(), shadowOnly.end());
    r.shadowCount = idx.size() - r.shadowFirst;
    return r;
}

bool ShadowCasters::Cut(StaticBatch::Chunk& chunk, const uint32_t tri[3],
                        std::vector<uint32_t>& out) const {
    const size_t vertices = chunk.vertices.size(), indices = out.size();
    size_t squares = 0, kept = 0;
    const MeshVertex like = chunk.vertices[tri[0]];
    const Vector3 p[3] = {chunk.vertices[tri[0]].position, chunk.vertices[tri[1]].position,
                          chunk.vertices[tri[2]].position};
    const float x0 = std::min({p[0].x, p[1].x, p[2].x}), x1 = std::max({p[0].x, p[1].x, p[2].x});
    const float z0 = std::min({p[0].z, p[1].z, p[2].z}), z1 = std::max({p[0].z, p[1].z, p[2].z});
    std::vector<Vector3> poly, next;
    for (float sz = z0; sz < z1; sz += kCutSquare) {
        for (float sx = x0; sx < x1; sx += kCutSquare) {
            // The triangle clipped to the square, one side of it at a time.
            poly.assign(p, p + 3);
            const float lim[4] = {sx, sx + kCutSquare, sz, sz + kCutSquare};
            for (int side = 0; side < 4 && poly.size() >= 3; ++side) {
                auto inside = [&](const Vector3& v) {
                    const float at = side < 2 ? v.x : v.z;
                    return side % 2 == 0 ? at >= lim[side] : at <= lim[side];
                };
                next.clear();
                for (size_t k = 0; k < poly.size(); ++k) {
                    const Vector3& u = poly[k];
                    const Vector3& v = poly[(k + 1) % poly.size()];
                    if (inside(u)) next.push_back(u);
                    if (inside(u) != inside(v)) {
                        const float au = side < 2 ? u.x : u.z, av = side < 2 ? v.x : v.z;
                        const float t = (lim[side] - au) / (av - au);
                        next.push_back(u + (v - u) * t);
                    }
                }
                poly.swap(next);
            }
            if (poly.size() < 3) continue;
            float bx0 = kNone, bz0 = kNone, bx1 = -kNone, bz1 = -kNone, top = -kNone;
            for (const Vector3& v : poly) {
                bx0 = std::min(bx0, v.x);
                bz0 = std::min(bz0, v.z);
                bx1 = std::max(bx1, v.x);
                bz1 = std::max(bz1, v.z);
                top = std::max(top, v.y);
            }
            ++squares;
            if (!AnyBelow(bx0, bz0, bx1, bz1, top)) continue;
            ++kept;
            const uint32_t base = static_cast<uint32_t>(chunk.vertices.size());
            for (const Vector3& v : poly) {
                MeshVertex m = like;
                m.position = v;
                chunk.vertices.push_back(m);
            }
            // A fan keeps the triangle's winding: the clipped polygon runs the same way round.
            for (uint32_t k = 1; k + 1 < poly.size(); ++k) {
                out.insert(out.end(), {base, base + k, base + k + 1});
            }
        }
    }
    // Where most of the face casts, the whole face is cheaper than its pieces.
    if (kept * 2 > squares) {
        chunk.vertices.resize(vertices);
        out.resize(indices);
        return false;
    }
    return true;
}

}  // namespace engine
