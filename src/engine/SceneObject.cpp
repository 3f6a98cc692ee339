/*
 * Builds the object tree: a parent, or the scene for a root, owns each object, while the links
 * upwards are plain pointers. Placement is stored relative to the parent, and world values are
 * worked out on each read by walking up those links, so moving a parent needs no update below it.
 * Changes that flip whether an object is shown are passed on to the current World.
 */
#include "engine/SceneObject.h"

#include <algorithm>

#include "engine/Scene.h"
#include "engine/World.h"

namespace engine {

SceneObject* SceneObject::Create(const std::string& name, SceneObject* parent) {
    std::unique_ptr<SceneObject> owned(new SceneObject(name));
    SceneObject* raw = owned.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene& scene = World::Current().TargetScene();
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(owned));
    }
    return raw;
}

SceneObject::~SceneObject() = default;

// One inactive or dying ancestor hides the whole branch below it, whatever the flags there say.
bool SceneObject::Shown() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_ || o->destroying_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    // Under a hidden parent only the flag is stored, since the object stays hidden either way and
    // the World has nothing to switch.
    bool parentShown = !parent_ || parent_->Shown();
    activeSelf_ = active;
    if (!parentShown || !scene_ || scene_->IsBuilding()) return;
    if (active) {
        World::Current().ActivateTree(this);
    } else {
        World::Current().DeactivateTree(this);
    }
}

std::vector<SceneObject*> SceneObject::Children() const {
    std::vector<SceneObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) {
        if (!c->IsDestroyed()) out.push_back(c.get());
    }
    return out;
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (const auto& c : children_) {
        if (!c->IsDestroyed() && c->name_ == name) return c.get();
    }
    return nullptr;
}

SceneObject* SceneObject::Find(const std::string& path) const {
    const SceneObject* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos
                                                                         : slash - start);
        // Empty parts are skipped, so "a//b" and "/a/b" both lead to child a and then b, and an
        // empty path gives this object itself.
        if (!part.empty()) at = at->FindChild(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
    std::string p = name_;
    for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
    return p;
}

// The caller must hold on to the result, as dropping it deletes the object with its subtree.
// scene_ is left set, which SetParent relies on when it moves an object to the roots.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    return owned;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& c : children_) c->SetSceneRecursive(scene);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Read before Detach clears parent_, after which the same calls would return local values.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    bool wasShown = Shown();
    std::unique_ptr<SceneObject> owned = Detach();
    if (parent) {
        parent_ = parent;
        SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
    } else {
        Scene* scene = scene_;
        scene->roots_.push_back(std::move(owned));
    }
    // Only position and rotation are kept; the local scale stays, so the world size can change
    // under a scaled parent.
    if (keepWorldPlacement) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    bool isShown = Shown();
    if (scene_ && !scene_->IsBuilding() && wasShown != isShown) {
        if (isShown) {
            World::Current().ActivateTree(this);
        } else {
            World::Current().DeactivateTree(this);
        }
    }
}

// Scales, rotates, then shifts into the parent's space, and repeats up to the root. With scale 2,
// no rotation and position (1, 0, 0), the point (0, 1, 0) becomes (1, 2, 0) in the parent.
Vector3 SceneObject::TransformPoint(const Vector3& local) const {
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint in reverse, from the root down: shift, rotation, then scale. For an
// unrotated root at x 1 with scale 2, world x 5 gives (5 - 1) / 2 = 2.
Vector3 SceneObject::InverseTransformPoint(const Vector3& world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    // An axis scaled to almost zero cannot be inverted, so it yields 0 instead of an infinite or
    // huge value.
    auto safe = [](float s) { return std::abs(s) < 1e-9f ? 0.0f : 1.0f / s; };
    return {unrotated.x * safe(localScale_.x), unrotated.y * safe(localScale_.y),
            unrotated.z * safe(localScale_.z)};
}

Vector3 SceneObject::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

Quaternion SceneObject::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void SceneObject::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local; the inverse stands on the left because Rotation
    // multiplies in that order.
    localRotation_ = parent_ ? parent_->Rotation().Inverse() * q : q;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    components_.push_back(std::move(component));
    World::Current().ComponentAttached(raw);
}

void Destroy(Object* object) { World::Current().Destroy(object); }
void DestroyImmediate(Object* object) { World::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(SceneObject* object) { World::Current().MoveToPersistent(object); }

}  // namespace engine
