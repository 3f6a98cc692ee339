#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"

namespace engine {

void ParticleEmitter::Awake() {
    if (playOnAwake) Play();
}

void ParticleEmitter::Play() { playing_ = true; }

void ParticleEmitter::Stop() {
    playing_ = false;
    owed_ = 0;
}

void ParticleEmitter::SetMaxParticles(int count) {
    maxParticles_ = std::max(0, count);
    if (ParticleCount() > maxParticles_) {
        particles_.erase(particles_.begin(), particles_.end() - maxParticles_);
    }
}

// Its own small generator, so smoke never shifts the game's seeded random numbers.
float ParticleEmitter::Jitter() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
}

void ParticleEmitter::Emit() {
    Particle p;
    p.position = Owner()->Position();
    Vector3 jitter{Jitter() * spread, Jitter() * spread, Jitter() * spread};
    p.velocity = Owner()->Rotation() * startVelocity + jitter;
    particles_.push_back(p);
}

void ParticleEmitter::Update() {
    const float dt = Time::DeltaTime();
    if (dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    if (playing_) {
        // A full emitter does not save up a burst for later.
        owed_ = std::min(owed_ + emissionRate * dt, static_cast<float>(maxParticles_) + 1);
        while (owed_ >= 1 && ParticleCount() < maxParticles_) {
            Emit();
            owed_ -= 1;
        }
        if (ParticleCount() >= maxParticles_) owed_ = std::min(owed_, 1.0f);
    }
    // Without triangles nothing shows the puffs: the particles are kept, the puffs not posed.
    if (MeshBuilder::GeometryWanted()) Draw();
}

void ParticleEmitter::Draw() {
    const int shown = std::min(ParticleCount(), kMaxDrawn);
    // The pool grows to what has been needed and is reused; nothing is destroyed per frame.
    while (static_cast<int>(puffs_.size()) < shown) {
        SceneObject* puff = SceneObject::Create("Puff" + std::to_string(puffs_.size()), Owner());
        puff->AddComponent<MeshRenderer>(MeshRenderer::Shape::Sphere, Vector3::One(), color);
        puffs_.emplace_back(puff);
    }
    for (int i = 0; i < static_cast<int>(puffs_.size()); ++i) {
        SceneObject* puff = puffs_[i].Get();
        if (!puff) continue;
        const bool on = i < shown;
        if (puff->ActiveSelf() != on) puff->SetActive(on);
        if (!on) continue;
        const Particle& p = particles_[particles_.size() - 1 - i];  // the newest are drawn
        const float life = lifetime > 0 ? std::clamp(p.age / lifetime, 0.0f, 1.0f) : 1.0f;
        puff->SetPosition(p.position);
        puff->SetLocalScale(Vector3::One() * (startSize + (endSize - startSize) * life));
        if (auto* look = puff->GetComponent<MeshRenderer>()) {
            look->color = color;
            look->color.a = color.a * (1 - life);
        }
    }
}

// The puffs go with their object; the next Update after reactivation hides them until new
// particles come.
void ParticleEmitter::OnDisable() {
    particles_.clear();
    owed_ = 0;
}

}  // namespace engine
