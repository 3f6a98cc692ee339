// The guidance arrow: above the bus at the height the selected bus calls for, pointing at its
// target from where it stood the frame before, and frozen while switched off.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/ArrowFollow.h"
#include "game/play/Gameplay.h"
#include "game/state/GameManager.h"
#include "support/GameTestContext.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// A store with bus `busId` selected, a bus with its Gameplay, a target and the arrow.
struct ArrowRig {
    testsupport::GameTestContext ctx;
    SceneObject* bus = nullptr;
    SceneObject* target = nullptr;
    SceneObject* arrowObject = nullptr;
    ArrowFollow* arrow = nullptr;

    explicit ArrowRig(int busId, std::optional<float> setUpHeight = std::nullopt) {
        auto* gm = SceneObject::Create("GameManager")->AddComponent<GameManager>();
        ctx.Frames(1);
        gm->SelectedVehicle = &gm->VehiclesDataList[static_cast<size_t>(busId - 1)];
        bus = SceneObject::Create("Bus");
        bus->SetPosition({5, 1, 5});
        bus->AddComponent<Gameplay>();
        target = SceneObject::Create("PickPoint");
        target->SetPosition({5, 1, 60});
        arrowObject = SceneObject::Create("Arrow");
        arrow = arrowObject->AddComponent<ArrowFollow>();
        if (setUpHeight) arrow->ArrowHeightFromPlayer = *setUpHeight;
        arrow->ArrowTarget = target;
        arrow->ArrowLookAtTarget = true;
        ctx.Frames(1);
    }
};

TEST(ArrowFollow, FloatsAboveTheBusAtTheHeightOfTheSelectedBus) {
    struct Case {
        int bus;
        std::optional<float> setUp;
        float height;
    };
    const Case cases[] = {
        {1, std::nullopt, 3.0f},
        {1, 5.0f, 3.0f},  // the first bus always at 3
        {2, std::nullopt, 2.25f},
        {3, 4.5f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bus " + std::to_string(c.bus));
        ArrowRig rig(c.bus, c.setUp);
        EXPECT_EQ(rig.arrow->PlayerTarget.Get(), rig.bus);
        EXPECT_FLOAT_EQ(rig.arrow->ArrowHeightFromPlayer, c.height);
        rig.bus->SetPosition({-20, 2, 35});
        rig.ctx.Frames(1);
        EXPECT_EQ(rig.arrowObject->Position(), (Vector3{-20, 2 + c.height, 35}));
    }
}

TEST(ArrowFollow, TheNewestArrowIsTheInstance) {
    ArrowRig rig(2);
    EXPECT_EQ(ArrowFollow::Instance(), rig.arrow);
    auto* second = SceneObject::Create("Arrow2")->AddComponent<ArrowFollow>();
    EXPECT_EQ(ArrowFollow::Instance(), second);
}

// The turn comes before the move, so each frame's direction is seen from last frame's place.
TEST(ArrowFollow, PointsAtTheTargetFromWhereItStoodTheFrameBefore) {
    ArrowRig rig(2);  // after its first frame: at (5, 3.25, 5)
    rig.arrowObject->SetPosition({5, 20, 5});
    rig.ctx.Frames(1);
    const Vector3 fromOld = (rig.target->Position() - Vector3{5, 20, 5}).Normalized();
    EXPECT_LT(Vector3::Distance(rig.arrowObject->Forward(), fromOld), 1e-4f);
    EXPECT_EQ(rig.arrowObject->Position(), (Vector3{5, 3.25f, 5}));
    rig.ctx.Frames(1);
    const Vector3 fromBus = (rig.target->Position() - Vector3{5, 3.25f, 5}).Normalized();
    EXPECT_LT(Vector3::Distance(rig.arrowObject->Forward(), fromBus), 1e-4f);
    EXPECT_NEAR(rig.arrowObject->Up().y, fromBus.z, 1e-4f)
        << "no roll: up stays in the vertical plane";
}

TEST(ArrowFollow, SwitchedOffItStaysWhereAndHowItWas) {
    ArrowRig rig(1);
    const Vector3 at = rig.arrowObject->Position();
    const auto facing = rig.arrowObject->Rotation();
    rig.arrow->ArrowLookAtTarget = false;
    rig.bus->SetPosition({100, 1, -40});
    rig.target->SetPosition({-300, 0, 0});
    rig.ctx.Frames(5);
    EXPECT_EQ(rig.arrowObject->Position(), at);
    EXPECT_EQ(rig.arrowObject->Rotation(), facing);
    rig.arrow->ArrowLookAtTarget = true;
    rig.ctx.Frames(1);
    EXPECT_EQ(rig.arrowObject->Position(), (Vector3{100, 4, -40}));
}

}  // namespace
