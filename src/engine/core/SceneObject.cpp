/*
 * Keeps the tree of scene objects and works out their world placement on demand. An object in a
 * scene is owned by one list, its parent's children or the scene's roots, and Detach takes it out
 * before it joins another. A change of placement only marks the subtree dirty; the next read runs
 * UpdateWorld, which brings the parents up to date first. Changes that show or hide an object go
 * to World, which makes the callbacks.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Pool.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/math/SameBits.h"

namespace engine {

// The parent or the scene owns the object; the returned pointer does not. No callback runs here,
// as a new object has no components yet.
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
    // Dirty from the start, with a stamp of its own so no remembered stamp matches it.
    raw->worldDirty_ = false;
    raw->MarkWorldDirty();
    return raw;
}

SceneObject::~SceneObject() = default;

// Out of line: seen through, the heap path under the address sanitizer reads to the compiler as
// a global new paired with this class's delete.
[[gnu::noinline]] void* SceneObject::operator new(std::size_t size) {
    return PoolTakes(size) ? PoolAllocate(size) : ::operator new(size);
}

void SceneObject::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (PoolTakes(size))
        PoolRelease(p, size);
    else
        ::operator delete(p);
}

bool SceneObject::Shown() const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        if (!o->activeSelf_ || o->destroying_) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || IsDestroyed()) return;
    if (World::HasCurrent()) {
        if (active)
            World::Current().NotePresence();
        else
            World::Current().NoteHidden();
    }
    // Only the parents are asked: under a hidden one the flag changes but nothing appears or
    // vanishes, so no callbacks are due.
    bool parentShown = !parent_ || parent_->Shown();
    // Set before the walk, because ActivateTree returns at once for an object that is not shown.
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

// Empty parts are skipped, so "a//b" and "a/b/" lead to the same object as "a/b", and an empty
// path gives this object. Inactive children are found too.
SceneObject* SceneObject::Find(const std::string& path) const {
    const SceneObject* at = this;
    size_t start = 0;
    while (at && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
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

std::unique_ptr<SceneObject> SceneObject::Detach() {
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    // From the back: an object is most often moved right after it was made, at the list's end.
    auto rit = std::find_if(list.rbegin(), list.rend(), [&](auto& p) { return p.get() == this; });
    // base() points one past the element a reverse iterator names, hence the step: for the last of
    // three, rbegin's base is index 3, the next one's is 2.
    auto it = std::next(rit).base();
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    parent_ = nullptr;
    MarkWorldDirty();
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
    if (World::HasCurrent()) {
        World::Current().NotePresence();
        World::Current().NoteHidden();
    }
    // Read before Detach, which clears the parent these values are worked out from.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    bool wasShown = Shown();
    std::unique_ptr<SceneObject> owned = Detach();
    if (parent) {
        parent_ = parent;
        MarkWorldDirty();
        SetSceneRecursive(parent->scene_);
        parent->children_.push_back(std::move(owned));
        // World skips subtrees not marked as woken, so without this a later end of the new parent
        // would pass over the callbacks due here.
        if (woken_) parent->NoteWoken();
    } else {
        Scene* scene = scene_;
        scene->roots_.push_back(std::move(owned));
    }
    // Position and rotation are kept, but the local scale is untouched, so the size can change
    // under a parent with another scale.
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

namespace {
uint64_t gWorldStamp = 0;
// One counter for all objects, so after a change of parent the remembered basisParent_ cannot
// match the new parent's stamp by chance. The first stamp is 1, as 0 means none.
uint64_t gBasisStamp = 0;
}  // namespace

void SceneObject::MarkWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    worldStamp_ = ++gWorldStamp;
    for (auto& c : children_) c->MarkWorldDirty();
}

void SceneObject::UpdateWorld() const {
    // One look is enough: a dirty object has dirty descendants, so a clean parent has clean ones
    // above it. This comes before basisStamp_ is read, since it may renew it.
    if (parent_ && parent_->worldDirty_) parent_->UpdateWorld();
    const uint64_t parentBasis = parent_ ? parent_->basisStamp_ : 0;
    // Bit for bit the same inputs give the same basis: only the position is worked out again.
    const bool basisKept = basisStamp_ != 0 && basisParent_ == parentBasis &&
                           SameBits(basisRotation_, localRotation_) &&
                           SameBits(basisScale_, localScale_);
    if (!basisKept) {
        // Columns of the local rotation, each scaled by its axis.
        const Vector3 cx = localRotation_ * Vector3{localScale_.x, 0, 0};
        const Vector3 cy = localRotation_ * Vector3{0, localScale_.y, 0};
        const Vector3 cz = localRotation_ * Vector3{0, 0, localScale_.z};
        const float local[9] = {cx.x, cy.x, cz.x, cx.y, cy.y, cz.y, cx.z, cy.z, cz.z};
        if (parent_) {
            // Row r of the parent times column c of the local matrix: r = 1, c = 2 gives p[3] *
            // local[2] + p[4] * local[5] + p[5] * local[8].
            const float* p = parent_->linear_;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    linear_[r * 3 + c] = p[r * 3] * local[c] + p[r * 3 + 1] * local[3 + c] +
                                         p[r * 3 + 2] * local[6 + c];
                }
            }
            worldRotation_ = parent_->worldRotation_ * localRotation_;
        } else {
            std::copy(local, local + 9, linear_);
            worldRotation_ = localRotation_;
        }
        basisRotation_ = localRotation_;
        basisScale_ = localScale_;
        basisParent_ = parentBasis;
        basisStamp_ = ++gBasisStamp;
    }
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    worldDirty_ = false;
}

Vector3 SceneObject::TransformPoint(const Vector3& local) const {
    if (worldDirty_) UpdateWorld();
    const float* m = linear_;
    return {worldPosition_.x + m[0] * local.x + m[1] * local.y + m[2] * local.z,
            worldPosition_.y + m[3] * local.x + m[4] * local.y + m[5] * local.z,
            worldPosition_.z + m[6] * local.x + m[7] * local.y + m[8] * local.z};
}

// Undoes the chain from the root down: position, then rotation, then scale. It reads local values
// only, so a dirty object needs no update first. For an unrotated root at x = 10 with scale 2,
// world x 16 becomes (16 - 10) / 2 = 3.
Vector3 SceneObject::InverseTransformPoint(const Vector3& world) const {
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    // Unscaled (most objects): a product with 1 is the value itself, so no division is needed.
    if (localScale_ == Vector3::One()) return unrotated;
    // A scale of almost 0 cannot be undone, so that axis gives 0 instead of infinity or a huge
    // number.
    auto safe = [](float s) { return std::abs(s) < 1e-9f ? 0.0f : 1.0f / s; };
    return {unrotated.x * safe(localScale_.x), unrotated.y * safe(localScale_.y),
            unrotated.z * safe(localScale_.z)};
}

void SceneObject::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkWorldDirty();
}

void SceneObject::SetRotation(const Quaternion& q) {
    // UpdateWorld makes the world rotation as parent * local, so the local one is the parent's
    // inverse * world.
    localRotation_ = parent_ ? parent_->Rotation().Inverse() * q : q;
    MarkWorldDirty();
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and list are set before World is told, because it reads the owner and may run Awake at
    // once, which can look up components here.
    raw->owner_ = this;
    components_.push_back(std::move(component));
    World::Current().ComponentAttached(raw);
}

void Destroy(Object* object) { World::Current().Destroy(object); }
void DestroyImmediate(Object* object) { World::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(SceneObject* object) { World::Current().MoveToPersistent(object); }

}  // namespace engine
