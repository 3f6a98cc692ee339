// The loading scene: a short wait with the big banner between consent and the menu.
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

void BuildLoadingScene(engine::Scene& scene);

}  // namespace scenes
