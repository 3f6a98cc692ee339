/*
 * Keeps one component per class key in a system of the current world, through weak handles.
 * Without a world the free functions find nothing and change nothing.
 */
#include "engine/core/Instances.h"

namespace engine {

Component* InstanceRegistry::Find(std::type_index key) const {
    auto it = slots_.find(key);
    return it == slots_.end() ? nullptr : it->second.Get();
}

void InstanceRegistry::Set(std::type_index key, Component* instance) {
    // Setting null or a destroyed component clears the slot instead of storing an empty handle.
    if (instance && !instance->IsDestroyed()) {
        slots_[key] = instance;
    } else {
        slots_.erase(key);
    }
}

void InstanceRegistry::Forget(std::type_index key, const Component* instance) {
    auto it = slots_.find(key);
    // Once its holder is destroyed the handle gives null, so that pointer no longer matches; the
    // entry stays but reads as absent.
    if (it != slots_.end() && it->second.Get() == instance) slots_.erase(it);
}

Component* FindInstance(std::type_index key) {
    if (!World::HasCurrent()) return nullptr;
    const InstanceRegistry* registry = World::Current().FindSystem<InstanceRegistry>();
    return registry ? registry->Find(key) : nullptr;
}

void SetInstance(std::type_index key, Component* instance) {
    if (!World::HasCurrent()) return;
    World::Current().System<InstanceRegistry>().Set(key, instance);
}

void ForgetInstance(std::type_index key, const Component* instance) {
    if (!World::HasCurrent()) return;
    if (InstanceRegistry* registry = World::Current().FindSystem<InstanceRegistry>())
        registry->Forget(key, instance);
}

}  // namespace engine
