// The build list: consent (0), loading (1), "MainMenu" and "GamePlay".
#pragma once

namespace engine {
class World;
}

namespace scenes {

void RegisterScenes(engine::World& world);

}  // namespace scenes
