// The bus's own sounds while it drives: the engine, whose pitch and loudness follow its speed in
// the gear and the throttle; the tyres when the bus slides sideways; a thud on a collision,
// louder the harder the knock. It sits on the bus's "All Audio Sources", so the play screen
// silences it with the rest while play is stopped; all of it goes through the master volume.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

class DrivingSounds : public engine::Component {
  public:
    // Scene set-up: one looping source per engine layer, the tyres' and the knocks' sources.
    std::vector<engine::Ref<engine::AudioSource>> EngineSources;
    engine::Ref<engine::AudioSource> TyreSource;
    engine::Ref<engine::AudioSource> ImpactSource;

    struct EngineState {
        float speed = 0;  // m/s, unsigned
        int gear = 0;     // -1 reverse, 0 first, ...
        int forwardGears = 1;
        float topSpeed = 1, reverseTopSpeed = 1;
        bool neutral = false;
        float throttle = 0;  // 0..1
    };
    // 0 at idle to 1 at the top of the gear in use; in neutral the throttle revs it freely.
    static float EngineRevs(const EngineState& state);
    // Each layer's share of the engine's volume for `revs`: the two layers around it cross-fade
    // and the shares add up to 1.
    static std::vector<float> LayerGains(float revs, int layers);
    static float EngineLoudness(float revs, float throttle);
    // Sideways speed (m/s) to the tyres' volume: silent while they grip.
    static float SlideLoudness(float sidewaysSpeed);
    // Change of speed in one physics step (m/s) to a thud's volume; 0 for what brakes, throttle
    // and bumps of the road do.
    static float ThudLoudness(float speedChange);

    static constexpr float kRevsFollowRate = 6.0f;  // per second, towards the target revs
    static constexpr float kThudGap = 0.15f;        // game seconds between two thuds

    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

  private:
    void Loop(engine::AudioSource* source, float volume);

    float revs_ = 0;
    engine::Vector3 lastVelocity_;
    bool haveVelocity_ = false;
    float sinceThud_ = kThudGap;
};
