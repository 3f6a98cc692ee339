// Class-level single instances (a service or a scene's controller), kept by the current world:
// a new world starts with none, and one whose object is gone reads as absent (null).
#pragma once

#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class InstanceRegistry : public WorldSystem {
  public:
    Component* Find(std::type_index key) const;
    void Set(std::type_index key, Component* instance);
    // Forgets the slot only while `instance` holds it, so a duplicate leaving does not clear it.
    void Forget(std::type_index key, const Component* instance);

  private:
    std::unordered_map<std::type_index, Ref<Component>> slots_;
};

// The component registered for the key class in the current world; null when none or no world.
Component* FindInstance(std::type_index key);
void SetInstance(std::type_index key, Component* instance);
void ForgetInstance(std::type_index key, const Component* instance);

template <class T>
T* FindInstance() {
    return static_cast<T*>(FindInstance(typeid(T)));
}
template <class T>
void SetInstance(T* instance) {
    SetInstance(typeid(T), instance);
}
template <class T>
void ForgetInstance(const T* instance) {
    ForgetInstance(typeid(T), instance);
}

// Registers `self` unless another instance of its class is registered; true when `self` is the
// instance afterwards. A service's creation step uses it to tell a duplicate.
template <class T>
bool ClaimInstance(T* self) {
    T* registered = FindInstance<T>();
    if (registered && registered != self) return false;
    SetInstance(self);
    return true;
}

// The registered instance, else one found in the loaded scenes, which is then registered and
// kept across scene loads. Never creates one: null when no loaded scene holds one.
template <class T>
T* FindOrAdoptInstance() {
    if (T* registered = FindInstance<T>()) return registered;
    if (!World::HasCurrent()) return nullptr;
    T* found = FindObjectOfType<T>();
    if (found) {
        SetInstance(found);
        DontDestroyOnLoad(found->Owner());
    }
    return found;
}

}  // namespace engine
