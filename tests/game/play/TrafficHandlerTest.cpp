// The traffic volume that follows the bus: "Car" bodies inside it are free and can be pushed,
// and frozen on every axis again once they leave; everything else is left as it was.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/Gameplay.h"
#include "game/play/TrafficHandler.h"
#include "support/GameTestContext.h"
#include "support/PhysicsFloor.h"

namespace {

using engine::Rigidbody;
using engine::SceneObject;
using engine::Vector3;

// A floor, a kinematic bus at the origin facing +Z with its Gameplay, and the follow volume
// (6 x 4 x 14, from the floor up) as the play scene makes it.
struct TrafficRig {
    testsupport::GameTestContext ctx;
    SceneObject* bus = nullptr;
    Rigidbody* busBody = nullptr;
    SceneObject* volume = nullptr;

    TrafficRig() {
        testsupport::MakeFloor();

        bus = SceneObject::Create("Bus");
        bus->SetPosition({0, 1.5f, 0});
        busBody = bus->AddComponent<Rigidbody>();
        busBody->SetKinematic(true);
        bus->AddComponent<engine::BoxCollider>()->SetSize({2.5f, 3, 11.5f});
        bus->AddComponent<Gameplay>();

        volume = SceneObject::Create("TrafficHandler");
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->SetSize({6, 4, 14});
        box->SetCenter({0, 0.5f, 0});
        box->SetTrigger(true);
        volume->AddComponent<TrafficHandler>();
        Frames(1);
    }
    void Frames(int n) { ctx.Frames(n, 0.02); }  // one physics step a frame
    // The bus drives to `at`; the volume catches up in the frame.
    void MoveBus(Vector3 at, int frames = 2) {
        bus->SetPosition(at);
        Frames(frames);
    }
    SceneObject* Car(const std::string& tag, Vector3 at, uint8_t constraints) {
        SceneObject* car = SceneObject::Create("Car");
        car->SetTag(tag);
        car->SetPosition(at);
        auto* body = car->AddComponent<Rigidbody>();
        body->SetMass(1200);
        body->SetConstraints(constraints);
        car->AddComponent<engine::BoxCollider>()->SetSize({1.9f, 1.5f, 4.3f});
        return car;
    }
};

TEST(TrafficHandler, TheVolumeTakesTheBusPlacementEachFrame) {
    TrafficRig rig;
    EXPECT_EQ(rig.volume->GetComponent<TrafficHandler>()->Player.Get(), rig.bus);
    rig.bus->SetPositionAndRotation({40, 1.5f, -7}, engine::Quaternion::Euler(0, 72, 0));
    rig.Frames(1);
    EXPECT_EQ(rig.volume->Position(), rig.bus->Position());
    EXPECT_NEAR(engine::Quaternion::Angle(rig.volume->Rotation(), rig.bus->Rotation()), 0, 1e-3);
}

// Which objects the volume frees on entry and freezes on exit.
TEST(TrafficHandler, OnlyCarsAreFreedInsideAndFrozenOutside) {
    enum class BodyAt { Self, Parent, None };
    struct Case {
        const char* what;
        const char* tag;
        BodyAt body;
        uint8_t start, inside, outside;
    };
    const Case cases[] = {
        {"a car", "Car", BodyAt::Self, engine::FreezeAll, engine::ConstraintNone,
         engine::FreezeAll},
        {"a car shape on a child of its body", "Car", BodyAt::Parent, engine::FreezeAll,
         engine::ConstraintNone, engine::FreezeAll},
        {"a car held upright only", "Car", BodyAt::Self, engine::FreezeRotation,
         engine::ConstraintNone, engine::FreezeAll},
        {"another tag", "Player", BodyAt::Self, engine::FreezeAll, engine::FreezeAll,
         engine::FreezeAll},
        {"another tag, loose", "Untagged", BodyAt::Self, engine::ConstraintNone,
         engine::ConstraintNone, engine::ConstraintNone},
        {"a car without a body (ignored, no fault)", "Car", BodyAt::None, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrafficRig rig;
        const Vector3 at{30, 0.75f, 0};
        SceneObject* holder = SceneObject::Create("Holder");
        holder->SetPosition(at);
        SceneObject* shape = holder;
        if (c.body == BodyAt::Parent) shape = SceneObject::Create("Shape", holder);
        shape->SetTag(c.tag);
        Rigidbody* body = nullptr;
        if (c.body != BodyAt::None) {
            body = holder->AddComponent<Rigidbody>();
            body->SetConstraints(c.start);
        }
        shape->AddComponent<engine::BoxCollider>()->SetSize({1.9f, 1.5f, 4.3f});
        rig.Frames(1);
        // Beside the bus, clear of its body but inside the volume.
        rig.MoveBus({at.x - 2.6f, 1.5f, 0});
        if (body) {
            EXPECT_EQ(body->Constraints(), c.inside) << "inside";
        }
        rig.MoveBus({at.x - 40, 1.5f, 0});
        if (body) {
            EXPECT_EQ(body->Constraints(), c.outside) << "outside";
        }
    }
}

// A free car gives way to the bus; once outside it cannot move or turn, until it is inside
// again.
TEST(TrafficHandler, ACarInsideCanBePushedAndOneLeftBehindCannotMove) {
    TrafficRig rig;
    SceneObject* car = rig.Car("Car", {0, 0.75f, 15}, engine::FreezeAll);
    auto* body = car->GetComponent<Rigidbody>();
    rig.Frames(1);

    // The bus drives at 8 m/s into the car standing ahead.
    Vector3 at = rig.bus->Position();
    for (int i = 0; i < 100; ++i) {
        at.z += 8 * 0.02f;
        rig.busBody->MovePosition(at);
        rig.Frames(1);
    }
    EXPECT_GT(car->Position().z, 20) << "pushed along";

    // The bus leaves the car behind; a push now does nothing.
    rig.MoveBus({60, 1.5f, -30});
    ASSERT_EQ(body->Constraints(), engine::FreezeAll);
    const Vector3 left = car->Position();
    const engine::Quaternion facing = car->Rotation();
    body->AddForce({5e6f, 0, 5e6f});
    body->AddTorque({0, 5e6f, 0});
    rig.Frames(20);
    EXPECT_LT(Vector3::Distance(car->Position(), left), 1e-3f);
    EXPECT_LT(engine::Quaternion::Angle(car->Rotation(), facing), 0.1f);  // float noise only

    // Back beside it: free again.
    rig.MoveBus(left + Vector3{2.8f, 0.75f, 0});
    EXPECT_EQ(body->Constraints(), engine::ConstraintNone);
    body->AddForce({0, 0, 2e5f});
    rig.Frames(10);
    EXPECT_GT(Vector3::Distance(car->Position(), left), 0.05f);
}

}  // namespace
