// The bus's exhaust smoke: it runs while the engine runs, thick from a firm press of the gas and
// thin otherwise. Only the emitters' particle limits change from frame to frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEmitter.h"
#include "packages/vehicle/VehicleController.h"

class VehicleExhaust : public engine::Component {
  public:
    // The throttle from which the smoke is thick.
    static constexpr float kThickThrottle = 0.35f;

    std::vector<engine::Ref<engine::ParticleEmitter>> SmokeParticle;
    engine::Ref<pkg::VehicleController> carController;
    int32_t MinimumParticles = 0;
    int32_t MaximumParticles = 0;

    void Awake() override;
    void LateUpdate() override;

  private:
    void Smoke();
};
