// A per-world service with hooks into the frame (physics, audio, ads delivery, ...).
#pragma once

namespace engine {

class Scene;

class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    // After every component's FixedUpdate of one physics step: simulate and raise triggers.
    virtual void PhysicsStep(float /*dt*/) {}
    // At the start of each frame, before any callback (event delivery from other threads).
    virtual void BeginFrame() {}
    // After LateUpdate, before rendering.
    virtual void EndFrame() {}
    // Just before a scene's objects are destroyed by a scene load.
    virtual void SceneUnloading(Scene& /*scene*/) {}
    // Just after they were destroyed, before the next scene is built.
    virtual void SceneUnloaded(Scene& /*scene*/) {}
};

}  // namespace engine
