/*
 * Forwards scene calls to the current World, where the last valid load request of a frame wins;
 * without an active scene the name is empty.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/World.h"

namespace engine {

bool SceneManager::LoadScene(int buildIndex) { return World::Current().LoadScene(buildIndex); }
bool SceneManager::LoadScene(const std::string& name) { return World::Current().LoadScene(name); }
Scene* SceneManager::ActiveScene() { return World::Current().ActiveScene(); }
std::string SceneManager::ActiveSceneName() {
    Scene* s = ActiveScene();
    return s ? s->Name() : std::string();
}

}  // namespace engine
