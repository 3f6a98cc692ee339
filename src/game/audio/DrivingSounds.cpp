/*
 * Turns the motion of the parent bus into volumes. Each frame Update works out target revs, lets
 * revs_ drift towards them and spreads the engine's loudness over looping layers, so the pitch
 * rises by fading between clips and not by changing a source's pitch. The same pass sets the tyre
 * loop. FixedUpdate compares the body's velocity between physics steps and plays a one-shot thud
 * on a jump.
 */
#include "game/audio/DrivingSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/audio/GameSounds.h"
#include "packages/vehicle/VehicleController.h"

namespace {

// Where the gear's pull starts: the lowest revs it runs at once the bus moves.
constexpr float kGearFloor = 0.3f;

pkg::VehicleController* Bus(engine::SceneObject* holder) {
    engine::SceneObject* bus = holder->Parent();
    return bus ? bus->GetComponent<pkg::VehicleController>() : nullptr;
}

}  // namespace

// Places the speed within the gear's equal share of the top speed. With topSpeed 20, four gears,
// gear 1 and speed 7.5, the share is 5 to 10, so the revs are 0.3 + 0.7 * 0.5 = 0.65, plus up to
// 0.05 for throttle. A negative gear uses 0 to reverseTopSpeed.
float DrivingSounds::EngineRevs(const EngineState& s) {
    const float throttle = std::clamp(s.throttle, 0.0f, 1.0f);
    if (s.neutral) return 0.8f * throttle;
    float low = 0, top = std::max(s.reverseTopSpeed, 0.1f);
    if (s.gear >= 0) {
        const int n = std::max(1, s.forwardGears);
        const int g = std::min(s.gear, n - 1);
        low = s.topSpeed * float(g) / float(n);
        top = s.topSpeed * float(g + 1) / float(n);
    }
    const float along = std::clamp((s.speed - low) / std::max(top - low, 0.1f), 0.0f, 1.0f);
    // First gear (and reverse) starts from idle; the higher gears pick up where the last left.
    const float floor = low > 0 ? kGearFloor : 0.0f;
    const float revs = floor + (1 - floor) * along + 0.05f * throttle;
    return std::clamp(revs, 0.0f, 1.0f);
}

std::vector<float> DrivingSounds::LayerGains(float revs, int layers) {
    std::vector<float> gains(static_cast<std::size_t>(std::max(layers, 0)), 0.0f);
    if (gains.empty()) return gains;
    // Five layers at revs 0.6 give 2.4: layer 2 gets 0.6 and layer 3 gets 0.4. At revs 1 the last
    // layer has it all and there is none above to fill.
    const float at = std::clamp(revs, 0.0f, 1.0f) * float(layers - 1);
    const int below = std::min(static_cast<int>(at), layers - 1);
    const float up = at - float(below);
    // Equal-power would swell between layers that are alike; a plain fade keeps the level.
    gains[static_cast<std::size_t>(below)] = 1 - up;
    if (below + 1 < layers) gains[static_cast<std::size_t>(below + 1)] = up;
    return gains;
}

float DrivingSounds::EngineLoudness(float revs, float throttle) {
    return 0.3f + 0.25f * std::clamp(revs, 0.0f, 1.0f) + 0.45f * std::clamp(throttle, 0.0f, 1.0f);
}

// Silent up to 1.5 m/s to either side, half at 3.5, full from 5.5.
float DrivingSounds::SlideLoudness(float sidewaysSpeed) {
    return std::clamp((std::fabs(sidewaysSpeed) - 1.5f) / 4.0f, 0.0f, 1.0f);
}

float DrivingSounds::ThudLoudness(float speedChange) {
    // Full brakes take 0.12 m/s off in a 0.02 s step; a knock takes a metre a second or more.
    if (!(speedChange > 1.0f)) return 0;
    // The lightest knock starts at a quarter; a change of 4 m/s gives 0.625, and 7 or more gives
    // 1.
    return std::min(1.0f, 0.25f + 0.75f * (speedChange - 1.0f) / 6.0f);
}

// A loop that has started is not stopped here: at volume 0 it plays on silently and keeps its
// place.
void DrivingSounds::Loop(engine::AudioSource* source, float volume) {
    if (!source) return;
    source->SetVolume(volume);
    // Started here rather than once: a source comes back silent each time play resumes.
    if (volume > 0 && !source->IsPlaying() && source->Clip()) {
        source->SetLoop(true);
        source->Play();
    }
}

void DrivingSounds::Update() {
    pkg::VehicleController* bus = Bus(Owner());
    if (!bus) return;
    const GameSounds& sounds = GameSounds::Get();
    const float throttle = bus->EngineRunning() ? bus->ThrottleInput() : 0.0f;
    EngineState state;
    state.speed = std::fabs(bus->ForwardSpeed());
    state.gear = bus->Gear();
    state.forwardGears = bus->ForwardGears();
    state.topSpeed = bus->Tuning().topSpeed;
    state.reverseTopSpeed = bus->Tuning().reverseTopSpeed;
    // A gear change counts as neutral, so the revs leave the road speed and follow the throttle
    // alone.
    state.neutral = bus->Neutral() || bus->ChangingGear();
    state.throttle = throttle;
    const float target = EngineRevs(state);
    // Closes a share of the gap each frame, 0.1 of it at 60 frames a second. The cap at 1 stops a
    // frame longer than a sixth of a second from overshooting.
    revs_ += (target - revs_) * std::min(1.0f, engine::Time::DeltaTime() * kRevsFollowRate);

    const int layers = static_cast<int>(EngineSources.size());
    const std::vector<float> gains = LayerGains(revs_, layers);
    const float loud = bus->EngineRunning() ? EngineLoudness(revs_, throttle) : 0.0f;
    for (int i = 0; i < layers; ++i) {
        engine::AudioSource* source = EngineSources[static_cast<std::size_t>(i)].Get();
        if (source && !source->Clip() && i < static_cast<int>(sounds.EngineLayers.size()))
            source->SetClip(sounds.EngineLayers[static_cast<std::size_t>(i)]);
        Loop(source, loud * gains[static_cast<std::size_t>(i)]);
    }

    float sideways = 0;
    if (auto* body = Owner()->Parent()->GetComponent<engine::Rigidbody>())
        sideways = engine::Vector3::Dot(body->Velocity(), Owner()->Parent()->Right());
    if (bus->WheelsOnGround() == 0) sideways = 0;
    if (engine::AudioSource* tyres = TyreSource.Get()) {
        if (!tyres->Clip()) tyres->SetClip(sounds.TyreSlide);
        Loop(tyres, SlideLoudness(sideways));
    }
}

void DrivingSounds::FixedUpdate() {
    auto* body = Owner()->Parent() ? Owner()->Parent()->GetComponent<engine::Rigidbody>() : nullptr;
    if (!body) return;
    const engine::Vector3 v = body->Velocity();
    sinceThud_ += engine::Time::DeltaTime();
    if (haveVelocity_) {
        const float loud = ThudLoudness((v - lastVelocity_).Magnitude());
        if (loud > 0 && sinceThud_ >= kThudGap && ImpactSource) {
            ImpactSource->PlayOneShot(GameSounds::Get().Thud, loud);
            sinceThud_ = 0;
        }
    }
    // Stored even when the gap held a thud back, so the next change is measured against this step
    // alone.
    lastVelocity_ = v;
    haveVelocity_ = true;
}

void DrivingSounds::OnDisable() {
    // After a pause the first step must not read the stop as a knock.
    haveVelocity_ = false;
}
