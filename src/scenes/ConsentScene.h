// The first scene (build index 0): holds the persistent services, starting with the game state.
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

void BuildConsentScene(engine::Scene& scene);

}  // namespace scenes
