// Scene loading for game code: by build index or name, carried out at the end of the frame.
#pragma once

#include <string>

namespace engine {

class Scene;

class SceneManager {
  public:
    static bool LoadScene(int buildIndex);
    static bool LoadScene(const std::string& name);
    static Scene* ActiveScene();
    static std::string ActiveSceneName();
};

}  // namespace engine
