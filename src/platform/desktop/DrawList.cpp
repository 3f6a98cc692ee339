/*
 * Flattens the loaded scenes into lists of matrices and colours, and hashes them so that two
 * frames can be compared. Build empties the lists, walks each root depth-first with its parent's
 * matrix, sorts each renderer into the static, opaque or transparent lists and keeps the best
 * camera seen on the way. It then hashes the static pieces into staticSignature, which Fingerprint
 * takes as its starting value, so Build has to run before Fingerprint. PickCamera does its own
 * walk and leaves the lists alone.
 */
#include "platform/desktop/DrawList.h"

#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// The result depends on the order of the calls as well as on the values. The constant makes a zero
// count too: Mix(0, 0) is not 0.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// Hashes the exact bit pattern, so 0.0 and -0.0 count as different although they compare equal.
uint64_t Bits(float f) {
    uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Static scenery goes to the merge list while it is opaque.
void Add(DrawList& list, DrawList::Primitive p, const Mat4& model, const Color& c, bool fixed) {
    // A fixed piece with alpha 0.5 falls through to the transparent list and is listed like a
    // moving one.
    if (fixed && c.a >= 0.999f) {
        list.statics.push_back({model, c, nullptr, p});
        return;
    }
    auto& bucket = c.a < 0.999f ? list.transparent[p] : list.opaque[p];
    bucket.push_back({model, c});
}

// A mesh takes precedence over the shape, and then size and center are not used.
void AddRenderer(DrawList& list, const Mat4& world, const MeshRenderer& r) {
    if (r.mesh) {
        const Mesh* mesh = r.mesh.get();
        // An empty mesh draws nothing; it does not fall back to the primitive shape.
        if (mesh->TriangleCount() == 0) return;
        if (r.staticGeometry && r.color.a >= 0.999f) {
            list.statics.push_back({world, r.color, mesh, 0});
        } else {
            (r.color.a < 0.999f ? list.transparentMeshes : list.meshes)
                .push_back({world, r.color, mesh});
        }
        return;
    }
    const Vector3 s = r.size;
    // The size is applied to the right of this matrix, so it scales the primitive about its own
    // middle and leaves the center offset unscaled.
    const Mat4 at = world * Mat4::Translate(r.center);
    switch (r.shape) {
        case MeshRenderer::Shape::Box:
            Add(list, DrawList::kBox, at * Mat4::Scale(s), r.color, r.staticGeometry);
            break;
        case MeshRenderer::Shape::Cylinder:
            Add(list, DrawList::kCylinder, at * Mat4::Scale(s), r.color, r.staticGeometry);
            break;
        case MeshRenderer::Shape::Sphere:
            Add(list, DrawList::kSphere, at * Mat4::Scale(s), r.color, r.staticGeometry);
            break;
        case MeshRenderer::Shape::Plane:
            // A plane has no thickness: size.y is ignored, and the 1 keeps the matrix invertible
            // when it is zero.
            Add(list, DrawList::kPlane, at * Mat4::Scale({s.x, 1, s.z}), r.color, r.staticGeometry);
            break;
        case MeshRenderer::Shape::Capsule: {
            // Round ends of the larger of the two widths; a capsule shorter than wide is a sphere.
            float d = s.x > s.z ? s.x : s.z;
            // Size {1, 3, 1} gives d = 1 and body = 2: the cylinder spans -1 to 1, the spheres sit
            // at its ends and reach -1.5 and 1.5, which is the full height of 3.
            float body = s.y > d ? s.y - d : 0;
            if (body > 0)
                Add(list, DrawList::kCylinder, at * Mat4::Scale({s.x, body, s.z}), r.color,
                    r.staticGeometry);
            for (float end : {-0.5f, 0.5f}) {
                Add(list, DrawList::kSphere,
                    at * Mat4::Translate({0, end * body, 0}) * Mat4::Scale({s.x, d, s.z}), r.color,
                    r.staticGeometry);
                // Without a body both ends fall on the same centre, and a second sphere would
                // blend twice when the capsule is see-through.
                if (body <= 0) break;
            }
            break;
        }
    }
}

// The shown camera with the highest depth, the first found among equals.
void OfferCamera(Camera* c, Camera*& best) {
    // The null test lets callers pass the result of a failed dynamic_cast straight in.
    if (c && c->Enabled() && (!best || c->depth > best->depth)) best = c;
}

// Components and children are read in place: a copy of each list per object and frame would
// allocate thousands of times a frame. The camera is picked on the same walk: a second walk of
// the scene cost more than the first.
void Walk(DrawList& list, SceneObject* o, const Mat4& parent) {
    // Returning here drops the whole subtree, so an active child of an inactive object is not
    // drawn and its cameras are not considered.
    if (o->IsDestroyed() || !o->ActiveSelf()) return;
    const Mat4 world = parent * Mat4::Trs(o->LocalPosition(), o->LocalRotation(), o->LocalScale());
    for (const auto& c : o->AllComponents()) {
        if (c->IsDestroyed()) continue;
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
            if (r->Enabled()) AddRenderer(list, world, *r);
        } else {
            OfferCamera(dynamic_cast<Camera*>(c.get()), list.camera);
        }
    }
    for (size_t i = 0; i < o->ChildCount(); ++i) Walk(list, o->Child(i), world);
}

// Applies the same tests in the same order as Walk, without the matrices. Keep the two in step, or
// PickCamera and Build may choose different cameras.
void FindCameras(SceneObject* o, Camera*& best) {
    if (o->IsDestroyed() || !o->ActiveSelf()) return;
    for (const auto& component : o->AllComponents()) {
        if (!component->IsDestroyed()) OfferCamera(dynamic_cast<Camera*>(component.get()), best);
    }
    for (size_t i = 0; i < o->ChildCount(); ++i) FindCameras(o->Child(i), best);
}

}  // namespace

uint64_t DrawList::Fingerprint() const {
    uint64_t h = staticSignature;
    auto mixAll = [&h](const Mat4& m, const Color& c) {
        for (float f : m.m) h = Mix(h, Bits(f));
        for (float f : {c.r, c.g, c.b, c.a}) h = Mix(h, Bits(f));
    };
    // A camera without an owner has no pose to hash and counts as no camera. The tags 1, 2 and 3
    // keep orthographic, perspective and none apart.
    if (camera && camera->Owner()) {
        const SceneObject* o = camera->Owner();
        const Vector3 p = o->Position();
        const Quaternion q = o->Rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, camera->fieldOfView,
                        camera->nearClipPlane, camera->farClipPlane, camera->orthographicSize})
            h = Mix(h, Bits(f));
        h = Mix(h, camera->orthographic ? 1 : 2);
    } else {
        h = Mix(h, 3);
    }
    for (int p = 0; p < kPrimitiveCount; ++p) {
        // The counts mark where each list ends: two opaque and one transparent give 15, one and
        // two give 9.
        h = Mix(h, opaque[p].size() * 7 + transparent[p].size());
        for (const Instance& i : opaque[p]) mixAll(i.model, i.color);
        for (const Instance& i : transparent[p]) mixAll(i.model, i.color);
    }
    for (const auto* list : {&meshes, &transparentMeshes}) {
        h = Mix(h, list->size());
        for (const MeshInstance& i : *list) {
            // The version makes a mesh count as changed even when its id, matrix and colour are
            // the same.
            h = Mix(h, i.mesh->Id() * 31 + i.mesh->Version());
            mixAll(i.model, i.color);
        }
    }
    return h;
}

Camera* DrawList::PickCamera(World& world) {
    Camera* best = nullptr;
    for (Scene* scene : world.LoadedScenes()) {
        for (SceneObject* root : scene->Roots()) FindCameras(root, best);
    }
    return best;
}

void DrawList::Build(World& world) {
    for (auto& v : opaque) v.clear();
    for (auto& v : transparent) v.clear();
    meshes.clear();
    transparentMeshes.clear();
    statics.clear();
    // Has to be cleared before the walk, because OfferCamera compares with what is already here:
    // last frame's camera would win ties and may no longer exist.
    camera = nullptr;
    for (Scene* scene : world.LoadedScenes()) {
        for (SceneObject* root : scene->Roots()) Walk(*this, root, Mat4::Identity());
    }
    // Starting from the count gives an empty static set the signature 0.
    uint64_t h = statics.size();
    for (const StaticPiece& p : statics) {
        h = Mix(h, p.mesh ? p.mesh->Id() * 31 + p.mesh->Version() : uint64_t(p.primitive));
        for (float f : {p.model.m[0], p.model.m[5], p.model.m[10], p.model.m[12], p.model.m[13],
                        p.model.m[14], p.color.r, p.color.g, p.color.b})
            h = Mix(h, Bits(f));
    }
    staticSignature = h;
}

}  // namespace engine
