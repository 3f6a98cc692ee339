#include "scenes/BehaviourSetup.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "game/audio/DrivingSounds.h"
#include "game/audio/GameSounds.h"
#include "game/play/Horn.h"
#include "game/play/TrafficHandler.h"
#include "game/play/VehicleExhaust.h"
#include "scenes/GamePlayScene.h"

namespace scenes {

using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vector3;

namespace {

// The volume reaches 1 m past a bus's sides, so cars passing in the other lane stay in the
// traffic, and 2.5 m past its ends, so a car ahead is free before the bus reaches it.
constexpr Vector3 kTrafficVolume{4.5f, 4.0f, 16.5f};

}  // namespace

SceneObject* AddTrafficHandler() {
    SceneObject* o = SceneObject::Create("TrafficHandler");
    auto* volume = o->AddComponent<engine::BoxCollider>();
    volume->SetSize(kTrafficVolume);
    // From the road (the bus's origin stands at its rest height) upwards.
    volume->SetCenter({0, kTrafficVolume.y / 2 - BusRestHeight(), 0});
    volume->SetTrigger(true);
    o->AddComponent<TrafficHandler>();
    return o;
}

void AddArrowLook(SceneObject* arrow) {
    // Big enough to read over the roof from the chase camera.
    const engine::Color green{0.2f, 0.95f, 0.35f, 1};
    SceneObject* shaft = SceneObject::Create("Shaft", arrow);
    shaft->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{0.55f, 0.28f, 2.0f}, green)
        ->center = {0, 0, -0.55f};
    for (int side : {-1, 1}) {
        SceneObject* head = SceneObject::Create(side < 0 ? "HeadLeft" : "HeadRight", arrow);
        head->SetLocalPosition({0.48f * side, 0, 0.45f});
        head->SetLocalRotation(engine::Quaternion::Euler(0, -40.0f * side, 0));
        head->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{0.45f, 0.28f, 1.55f},
                                         green);
    }
}

void AddExhaust(SceneObject* bus, float rest, float length) {
    SceneObject* pipe = SceneObject::Create("Exhaust", bus);
    pipe->SetLocalPosition({0.8f, 0.45f - rest, -length / 2 - 0.05f});
    auto* smoke = pipe->AddComponent<engine::ParticleEmitter>();
    smoke->emissionRate = 14;
    smoke->lifetime = 1.1f;
    smoke->startVelocity = {0, 0.8f, -1.2f};  // out of the back and up
    smoke->startSize = 0.25f;
    smoke->endSize = 0.9f;
    smoke->color = {0.42f, 0.42f, 0.44f, 0.55f};
    auto* exhaust = bus->AddComponent<VehicleExhaust>();
    exhaust->SmokeParticle.emplace_back(smoke);
    exhaust->MinimumParticles = 4;
    exhaust->MaximumParticles = 14;
}

void AddHorn(SceneObject* button) { button->AddComponent<Horn>()->Horns = GameSounds::Get().Horns; }

void AddDrivingSounds(SceneObject* holder) {
    auto* sounds = holder->AddComponent<DrivingSounds>();
    const GameSounds& clips = GameSounds::Get();
    auto source = [holder](const std::string& name, const engine::AudioClipPtr& clip) {
        auto* s = SceneObject::Create(name, holder)->AddComponent<engine::AudioSource>();
        s->SetClip(clip);
        s->SetLoop(true);
        s->SetVolume(0);
        return s;
    };
    for (std::size_t i = 0; i < clips.EngineLayers.size(); ++i)
        sounds->EngineSources.emplace_back(
            source("Engine" + std::to_string(i), clips.EngineLayers[i]));
    sounds->TyreSource = source("Tyres", clips.TyreSlide);
    sounds->ImpactSource = source("Impacts", nullptr);
    sounds->ImpactSource->SetVolume(1);  // each knock sets its own level
}

}  // namespace scenes
