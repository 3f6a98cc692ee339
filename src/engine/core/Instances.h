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

}  // namespace engine
