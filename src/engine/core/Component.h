// The unit of behaviour, attached to a scene object. The world calls the lifecycle callbacks in
// this order: Awake, OnEnable, Start, then per step FixedUpdate and triggers, per frame Update and
// LateUpdate, and OnDisable, OnDestroy at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/Sequence.h"

namespace engine {

class Collider;
class SceneObject;

class Component : public Object {
  public:
    ~Component() override = default;

    SceneObject* Owner() const { return owner_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on a shown object, and its creation step has run.
    bool IsActiveAndEnabled() const { return enabledCalled_; }

    // Timed sequences owned by this component; they end when its object is deactivated.
    SequenceHandle StartSequence(Co co);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle handle) const;

    // Scheduled calls after `seconds` of game time, known by name for cancel and pending test.
    void Invoke(const std::string& name, float seconds, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    int liveIndex_ = -1;
    std::vector<SequenceHandle> sequences_;
};

}  // namespace engine
