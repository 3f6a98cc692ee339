/*
 * Lists and looks up a scene's root objects, passing over those that are destroyed but still held.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) {
        if (!r->IsDestroyed()) out.push_back(r.get());
    }
    return out;
}

SceneObject* Scene::FindRoot(const std::string& name, int* count) const {
    SceneObject* found = nullptr;
    int n = 0;
    for (const auto& r : roots_) {
        if (!r->IsDestroyed() && r->Name() == name) {
            // The first match wins, but the loop runs on to count duplicates: two live roots of
            // that name give 2.
            if (!found) found = r.get();
            ++n;
        }
    }
    if (count) *count = n;
    return found;
}

}  // namespace engine
