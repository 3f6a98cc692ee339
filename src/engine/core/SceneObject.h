// An object of a scene: name, tag, active flag, hierarchy, placement and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Pool.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Scene;

class SceneObject final : public Object {
  public:
    // Creates the object under `parent`, or as a root of the scene being built (else the active
    // scene). The object starts active.
    static SceneObject* Create(const std::string& name, SceneObject* parent = nullptr);
    ~SceneObject() override;
    // From the pool the components use: a scene makes and frees thousands of objects at once.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    // Active together with all its parents.
    bool Shown() const;
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    Scene* GetScene() const { return scene_; }
    size_t ChildCount() const { return children_.size(); }
    SceneObject* Child(size_t i) const { return children_[i].get(); }
    std::vector<SceneObject*> Children() const;
    // Direct child by name, or null.
    SceneObject* FindChild(const std::string& name) const;
    // Descendant by a path of child names separated by '/'.
    SceneObject* Find(const std::string& path) const;
    // Slash-separated path from the scene root, for messages.
    std::string Path() const;

    // Placement. Local values are relative to the parent; the others are in world space.
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) {
        localPosition_ = p;
        MarkWorldDirty();
    }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) {
        localRotation_ = q;
        MarkWorldDirty();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        MarkWorldDirty();
    }
    Vector3 Position() const {
        if (worldDirty_) UpdateWorld();
        return worldPosition_;
    }
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const {
        if (worldDirty_) UpdateWorld();
        return worldRotation_;
    }
    void SetRotation(const Quaternion& q);
    // Changes whenever the world placement may have changed since it was last read, so a
    // caller that remembers it can skip work for an object that has not moved.
    uint64_t WorldStamp() const { return worldStamp_; }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->unused_ |= Component::UnusedBy<T>();
        Attach(std::move(owned));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = As<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = As<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !Shown()) return nullptr;
        return FindBelow<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const PoolVector<std::unique_ptr<Component>>& AllComponents() const { return components_; }

  private:
    friend class Component;
    friend class World;
    friend class Scene;

    explicit SceneObject(std::string name) : name_(std::move(name)) {}
    void Attach(std::unique_ptr<Component> component);
    // A class that marks its components with a kind bit (T::KindOf is T itself, not a base) is
    // told by that bit; any other by a remembered cast.
    template <class T>
    static T* As(Component* c) {
        if constexpr (requires { requires std::is_same_v<typename T::KindOf, T>; })
            return (c->kind_ & T::kKind) ? static_cast<T*>(c) : nullptr;
        else
            return ComponentCast<T>(c);
    }
    // Below an object that counts (shown, or inactive ones asked for), a child counts when it
    // is itself active: no walk up to the root for each object of the subtree.
    bool CountsBelow(const SceneObject* child, bool includeInactive) const {
        return !child->IsDestroyed() &&
               (includeInactive || (child->activeSelf_ && !child->destroying_));
    }
    template <class T>
    T* FindBelow(bool includeInactive) const {
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (!CountsBelow(child.get(), includeInactive)) continue;
            if (T* t = child->template FindBelow<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !Shown()) return;
        CollectBelow<T>(out, includeInactive);
    }
    template <class T>
    void CollectBelow(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : components_) {
            if (c->IsDestroyed()) continue;
            if (auto* t = As<T>(c.get())) out.push_back(t);
        }
        for (const auto& child : children_) {
            if (CountsBelow(child.get(), includeInactive))
                child->template CollectBelow<T>(out, includeInactive);
        }
    }
    void SetSceneRecursive(Scene* scene);
    std::unique_ptr<SceneObject> Detach();
    // A dirty object has dirty descendants, so marking stops at one already dirty.
    void MarkWorldDirty();
    // Something in this subtree has woken (or run a sequence), so its end has callbacks to
    // make; the parents are marked too, so marking stops at one already marked.
    void NoteWoken() {
        for (SceneObject* o = this; o && !o->woken_; o = o->parent_) o->woken_ = true;
    }
    void UpdateWorld() const;

    // What the walks over a whole scene read (its wake-up, its end) comes first, so they find
    // it in the object's first cache lines; the names come after.
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool woken_ = false;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    PoolVector<std::unique_ptr<SceneObject>> children_;
    PoolVector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    // World placement, recomputed on the first read after a change here or in a parent.
    // linear_ is the row-major 3x3 of rotation and scale down the chain.
    mutable bool worldDirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable float linear_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    uint64_t worldStamp_ = 0;
    // linear_ and worldRotation_ depend only on the local rotation and scale and the parent's
    // own; an object that is only moved (a car along its lane, the pieces riding on it) keeps
    // them. basisStamp_ changes whenever they are worked out anew.
    mutable Quaternion basisRotation_;
    mutable Vector3 basisScale_;
    mutable uint64_t basisParent_ = 0;  // the parent's basisStamp_ they were worked out from
    mutable uint64_t basisStamp_ = 0;   // 0: not worked out yet
};

// Destroys at the end of the frame.
void Destroy(Object* object);
// Destroys now (callbacks run at once; the memory goes at the end of the frame).
void DestroyImmediate(Object* object);
// Moves the object's root into the persistent scene, which survives scene loads.
void DontDestroyOnLoad(SceneObject* object);

}  // namespace engine
