// A world with a floor, builders for bodies and zones, and a log of the trigger and step calls
// that components receive: the fixture of physics and vehicle tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "support/PhysicsFloor.h"

namespace testsupport {

class PhysicsScene {
  public:
    struct Call {
        uint64_t step;
        std::string who, what, other;
    };

    // Logs FixedUpdate and every trigger callback of its object.
    class Recorder : public engine::Component {
      public:
        explicit Recorder(PhysicsScene* scene) : scene_(scene) {}
        void FixedUpdate() override { Log("FixedUpdate", ""); }
        void OnTriggerEnter(engine::Collider& o) override { Log("Enter", o.Owner()->Name()); }
        void OnTriggerStay(engine::Collider& o) override { Log("Stay", o.Owner()->Name()); }
        void OnTriggerExit(engine::Collider& o) override { Log("Exit", o.Owner()->Name()); }

      private:
        void Log(const char* what, std::string other) {
            // FixedUpdate runs before the step is counted, so it belongs to the next one.
            uint64_t step = scene_->StepCount() + (std::string(what) == "FixedUpdate" ? 1 : 0);
            scene_->calls.push_back({step, Owner()->Name(), what, std::move(other)});
        }
        PhysicsScene* scene_;
    };

    enum class Kind { Static, Dynamic, Kinematic };

    PhysicsScene() {
        engine::Input::Reset();
        world = std::make_unique<engine::World>();
        floor = MakeFloor(1000);
    }
    ~PhysicsScene() { world.reset(); }

    engine::PhysicsWorld& Physics() { return engine::PhysicsSystem::Get().Physics(); }
    uint64_t StepCount() { return Physics().StepCount(); }

    // A box object with a recorder; a dynamic one gets a Rigidbody.
    engine::SceneObject* Box(const std::string& name, engine::Vector3 at, engine::Vector3 size,
                             Kind kind, bool trigger = false) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->SetPosition(at);
        o->AddComponent<Recorder>(this);
        if (kind != Kind::Static)
            o->AddComponent<engine::Rigidbody>()->SetKinematic(kind == Kind::Kinematic);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return o;
    }

    // Runs frames of one physics step each until n more steps have run.
    void Step(int n = 1) {
        uint64_t target = StepCount() + uint64_t(n);
        for (int guard = 0; StepCount() < target && guard < 4 * n + 8; ++guard) world->Frame(0.02);
    }
    void Seconds(double s, double frame = 1.0 / 60) {
        for (double t = 0; t < s - 1e-9; t += frame) world->Frame(frame);
    }

    // Steps at which `who` got `what` with `other`.
    std::vector<uint64_t> Steps(const std::string& who, const std::string& what,
                                const std::string& other) const {
        std::vector<uint64_t> out;
        for (const Call& c : calls)
            if (c.who == who && c.what == what && c.other == other) out.push_back(c.step);
        return out;
    }
    std::vector<std::string> CallsAt(uint64_t step, const std::string& who) const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            if (c.step == step && c.who == who)
                out.push_back(c.what + (c.other.empty() ? "" : " " + c.other));
        return out;
    }

    std::unique_ptr<engine::World> world;
    engine::SceneObject* floor = nullptr;
    std::vector<Call> calls;
};

}  // namespace testsupport
