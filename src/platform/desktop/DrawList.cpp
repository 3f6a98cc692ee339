#include "platform/desktop/DrawList.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

void Add(DrawList& list, DrawList::Primitive p, const Mat4& model, const Color& c) {
    auto& bucket = c.a < 0.999f ? list.transparent[p] : list.opaque[p];
    bucket.push_back({model, c});
}

void AddRenderer(DrawList& list, const Mat4& world, const MeshRenderer& r) {
    if (r.mesh) {
        bool see = r.color.a < 0.999f;
        for (const auto& v : r.mesh->vertices) see = see || v.color.a < 0.999f;
        (see ? list.transparentMeshes : list.meshes).push_back({world, r.color, r.mesh});
        return;
    }
    const Vector3 s = r.size;
    const Mat4 at = world * Mat4::Translate(r.center);
    switch (r.shape) {
        case MeshRenderer::Shape::Box:
            Add(list, DrawList::kBox, at * Mat4::Scale(s), r.color);
            break;
        case MeshRenderer::Shape::Cylinder:
            Add(list, DrawList::kCylinder, at * Mat4::Scale(s), r.color);
            break;
        case MeshRenderer::Shape::Sphere:
            Add(list, DrawList::kSphere, at * Mat4::Scale(s), r.color);
            break;
        case MeshRenderer::Shape::Plane:
            Add(list, DrawList::kPlane, at * Mat4::Scale({s.x, 1, s.z}), r.color);
            break;
        case MeshRenderer::Shape::Capsule: {
            // Round ends of the larger of the two widths; a capsule shorter than wide is a sphere.
            float d = s.x > s.z ? s.x : s.z;
            float body = s.y > d ? s.y - d : 0;
            if (body > 0)
                Add(list, DrawList::kCylinder, at * Mat4::Scale({s.x, body, s.z}), r.color);
            for (float end : {-0.5f, 0.5f}) {
                Add(list, DrawList::kSphere,
                    at * Mat4::Translate({0, end * body, 0}) * Mat4::Scale({s.x, d, s.z}), r.color);
                if (body <= 0) break;
            }
            break;
        }
    }
}

void Walk(DrawList& list, SceneObject* o, const Mat4& parent) {
    if (o->IsDestroyed() || !o->ActiveSelf()) return;
    const Mat4 world = parent * Mat4::Trs(o->LocalPosition(), o->LocalRotation(), o->LocalScale());
    for (MeshRenderer* r : o->GetComponents<MeshRenderer>()) {
        if (r->Enabled()) AddRenderer(list, world, *r);
    }
    for (SceneObject* c : o->Children()) Walk(list, c, world);
}

void FindCameras(SceneObject* o, Camera*& best) {
    if (o->IsDestroyed() || !o->ActiveSelf()) return;
    for (Camera* c : o->GetComponents<Camera>()) {
        if (c->Enabled() && (!best || c->depth > best->depth)) best = c;
    }
    for (SceneObject* c : o->Children()) FindCameras(c, best);
}

}  // namespace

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
    camera = PickCamera(world);
    for (Scene* scene : world.LoadedScenes()) {
        for (SceneObject* root : scene->Roots()) Walk(*this, root, Mat4::Identity());
    }
}

}  // namespace engine
