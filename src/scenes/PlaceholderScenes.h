// The loading scene, and a plain menu scene standing until the menu is built.
#pragma once

namespace engine {
class Scene;
}

namespace scenes {

void BuildLoadingScene(engine::Scene& scene);
void BuildMainMenuScene(engine::Scene& scene);

}  // namespace scenes
