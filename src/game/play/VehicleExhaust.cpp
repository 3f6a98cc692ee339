/*
 * Starts or stops the emitters to match the engine, then sets their particle limit from the
 * throttle.
 */
#include "game/play/VehicleExhaust.h"

#include "engine/core/SceneObject.h"

void VehicleExhaust::Awake() { carController = Owner()->GetComponent<pkg::VehicleController>(); }

void VehicleExhaust::LateUpdate() {
    pkg::VehicleController* car = carController.Get();
    if (car && car->EngineRunning()) {
        Smoke();
        return;
    }
    for (const auto& ref : SmokeParticle) {
        if (engine::ParticleEmitter* smoke = ref.Get(); smoke && smoke->IsPlaying()) smoke->Stop();
    }
}

void VehicleExhaust::Smoke() {
    for (const auto& ref : SmokeParticle) {
        if (engine::ParticleEmitter* smoke = ref.Get(); smoke && !smoke->IsPlaying()) smoke->Play();
    }
    // LateUpdate calls this only after it has found the car, so the reference is set here. The
    // threshold is inclusive: 0.35 gives MaximumParticles, 0.34 gives MinimumParticles.
    const float t = carController->ThrottleInput();
    const int32_t limit = t >= kThickThrottle ? MaximumParticles : MinimumParticles;
    for (const auto& ref : SmokeParticle) {
        if (engine::ParticleEmitter* smoke = ref.Get()) smoke->SetMaxParticles(limit);
    }
}
