// A loaded scene: its root objects in order. One scene is active; a persistent scene holds the
// objects that survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Pool.h"

namespace engine {

class SceneObject;

class Scene {
  public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    // While the builder runs, objects are created without lifecycle calls.
    bool IsBuilding() const { return building_; }
    // While a load ends this scene, nothing in it wakes: what a callback makes or shows then
    // goes with the scene without ever having started.
    bool IsEnding() const { return ending_; }

    std::vector<SceneObject*> Roots() const;
    // The unique root of that name, null when missing; `count` receives how many roots match.
    SceneObject* FindRoot(const std::string& name, int* count = nullptr) const;

  private:
    friend class SceneObject;
    friend class World;

    std::string name_;
    int buildIndex_;
    bool building_ = false;
    bool ending_ = false;
    PoolVector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace engine
