// The particle emitter: a rate capped by the particle limit, particles that live out their time
// after a stop, a lowered limit that takes effect at once, and a bounded pool of drawn puffs.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/time/Time.h"

namespace {

using engine::ParticleEmitter;
using engine::SceneObject;

// Members are built in the order they are declared, so the world exists before the pipe is created
// in it, and the pipe before the emitter is added. The rate and lifetime set here are what the
// expected counts are worked out from.
struct EmitterRig {
    engine::World world;
    SceneObject* pipe = SceneObject::Create("Pipe");
    ParticleEmitter* smoke = pipe->AddComponent<ParticleEmitter>();
    EmitterRig() {
        smoke->emissionRate = 20;
        smoke->lifetime = 1;
    }
    // Runs whole frames of 0.02 s, so 0.5 s is 25 frames. Adding 0.5 before the cast rounds to the
    // nearest frame instead of cutting one off.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 50 + 0.5); ++i) world.Frame(0.02);
    }
    // Puffs are children of the pipe and idle ones stay there inactive, so only the active ones
    // count as drawn.
    int Drawn() const {
        int n = 0;
        for (SceneObject* c : pipe->Children()) n += c->ActiveSelf() ? 1 : 0;
        return n;
    }
};

TEST(ParticleEmitter, EmitsAtItsRateUpToItsLimitAndStopsEmittingOnStop) {
    EmitterRig rig;
    rig.smoke->SetMaxParticles(100);
    rig.Seconds(0.5);
    EXPECT_EQ(rig.smoke->ParticleCount(), 0) << "nothing before Play";
    rig.smoke->Play();
    rig.Seconds(0.5);
    EXPECT_NEAR(rig.smoke->ParticleCount(), 10, 1);
    rig.Seconds(1);
    // 1.5 s at 20 per second emits 30, and the 10 older than the 1 s lifetime are gone.
    EXPECT_NEAR(rig.smoke->ParticleCount(), 20, 1) << "rate x lifetime once the first die";
    rig.smoke->SetMaxParticles(6);
    EXPECT_EQ(rig.smoke->ParticleCount(), 6) << "a lowered limit drops the oldest at once";
    rig.Seconds(0.5);
    EXPECT_EQ(rig.smoke->ParticleCount(), 6);
    rig.smoke->Stop();
    EXPECT_FALSE(rig.smoke->IsPlaying());
    rig.Seconds(0.1);
    EXPECT_GT(rig.smoke->ParticleCount(), 0) << "the puffs out live on";
    rig.Seconds(1);
    EXPECT_EQ(rig.smoke->ParticleCount(), 0);
    EXPECT_EQ(rig.Drawn(), 0);
}

TEST(ParticleEmitter, DrawsAtMostItsPoolOfPuffsAndReusesThem) {
    EmitterRig rig;
    // 200 per second for a 1 s lifetime keeps about 200 alive, under the limit of 500, so the pool
    // is what bounds the drawing.
    rig.smoke->emissionRate = 200;
    rig.smoke->SetMaxParticles(500);
    rig.smoke->Play();
    rig.Seconds(2);
    EXPECT_GT(rig.smoke->ParticleCount(), ParticleEmitter::kMaxDrawn);
    EXPECT_EQ(rig.pipe->ChildCount(), static_cast<size_t>(ParticleEmitter::kMaxDrawn));
    EXPECT_EQ(rig.Drawn(), ParticleEmitter::kMaxDrawn);
    rig.smoke->SetMaxParticles(3);
    rig.Seconds(1);
    EXPECT_EQ(rig.Drawn(), 3);
    EXPECT_EQ(rig.pipe->ChildCount(), static_cast<size_t>(ParticleEmitter::kMaxDrawn));
    for (SceneObject* puff : rig.pipe->Children()) {
        EXPECT_NE(puff->GetComponent<engine::MeshRenderer>(), nullptr);
    }
}

TEST(ParticleEmitter, WithoutGeometryKeepsItsParticlesButMakesNoPuffs) {
    engine::MeshBuilder::SetGeometryWanted(false);
    EmitterRig rig;
    rig.smoke->SetMaxParticles(100);
    rig.smoke->Play();
    rig.Seconds(0.5);
    // The geometry switch is static, so both figures are taken before it is turned on again for
    // the second rig.
    const int headless = rig.smoke->ParticleCount();
    const size_t puffs = rig.pipe->ChildCount();
    engine::MeshBuilder::SetGeometryWanted(true);
    EmitterRig drawn;
    drawn.smoke->SetMaxParticles(100);
    drawn.smoke->Play();
    drawn.Seconds(0.5);
    EXPECT_EQ(headless, drawn.smoke->ParticleCount()) << "the same particles either way";
    EXPECT_GT(headless, 0);
    EXPECT_EQ(puffs, 0u) << "no puffs without a picture";
    EXPECT_GT(drawn.pipe->ChildCount(), 0u);
}

TEST(ParticleEmitter, FrozenGameTimeFreezesTheSmoke) {
    EmitterRig rig;
    rig.smoke->SetMaxParticles(50);
    rig.smoke->Play();
    rig.Seconds(0.3);
    const int before = rig.smoke->ParticleCount();
    engine::Time::SetTimeScale(0);
    // Three lifetimes pass in frames. Emission alone would raise the count, so an equal count
    // means nothing was emitted or aged.
    rig.Seconds(3);
    EXPECT_EQ(rig.smoke->ParticleCount(), before);
    // The scale is static too and would freeze later tests if left at 0.
    engine::Time::SetTimeScale(1);
}

}  // namespace
