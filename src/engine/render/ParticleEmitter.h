// A small particle emitter: while playing it emits short-lived particles from its object at a
// rate, never more alive at once than its limit. Each particle is drawn as a sphere on a pooled
// child object, so the flat-shaded renderer shows smoke without a particle pipeline; the headless
// backend runs the same simulation and draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;

class ParticleEmitter : public Component {
  public:
    float emissionRate = 15;              // particles per second while playing
    float lifetime = 1.0f;                // seconds a particle lives
    Vector3 startVelocity{0, 1, 0};       // units per second, in the object's axes at emission
    float spread = 0.3f;                  // random part of the start velocity, units per second
    float startSize = 0.2f;               // diameter at birth
    float endSize = 0.6f;                 // diameter at the end of its life
    Color color{0.5f, 0.5f, 0.5f, 0.5f};  // fades to clear over the particle's life
    bool playOnAwake = false;

    // Puffs drawn at most; particles above this still count but are not shown.
    static constexpr int kMaxDrawn = 24;

    void Play();
    // Stops emitting; the particles alive live out their time.
    void Stop();
    bool IsPlaying() const { return playing_; }
    int MaxParticles() const { return maxParticles_; }
    // Clamped to 0 or more; the oldest particles over a lowered limit go at once.
    void SetMaxParticles(int count);
    int ParticleCount() const { return static_cast<int>(particles_.size()); }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    struct Particle {
        Vector3 position, velocity;
        float age = 0;
    };
    void Emit();
    void Draw();
    float Jitter();

    bool playing_ = false;
    int maxParticles_ = 10;
    float owed_ = 0;  // emissions due but not yet made
    uint32_t rng_ = 0x9e3779b9u;
    std::vector<Particle> particles_;  // oldest first
    std::vector<Ref<SceneObject>> puffs_;
};

}  // namespace engine
