// Every level can be finished in its time: a simple driver follows the shortest road route to
// each stop in turn, keeping to the kerb-side lane, stops in the zone and waits for boarding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/play/Gameplay.h"
#include "game/play/LayoutLoader.h"
#include "game/play/LevelData.h"
#include "game/state/GameManager.h"
#include "packages/vehicle/VehicleController.h"
#include "scenes/SceneList.h"
#include "support/GameTestContext.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

// The point `ahead` metres further along the path from the path point nearest `at`, shifted
// `lane` metres to the left of the path there.
Vector3 LookAhead(const std::vector<Vector3>& path, const Vector3& at, float ahead, float lane) {
    size_t seg = 0;
    float bestD = 1e9f, bestT = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Vector3 a = Flat(path[i]), b = Flat(path[i + 1]);
        Vector3 d = b - a;
        float len2 = d.SqrMagnitude();
        float t = len2 > 0 ? std::clamp(Vector3::Dot(Flat(at) - a, d) / len2, 0.0f, 1.0f) : 0;
        float dist = Vector3::Distance(a + d * t, Flat(at));
        if (dist < bestD) {
            bestD = dist;
            seg = i;
            bestT = t;
        }
    }
    float left = ahead;
    Vector3 p = Vector3::Lerp(Flat(path[seg]), Flat(path[seg + 1]), bestT);
    for (size_t i = seg; i + 1 < path.size(); ++i) {
        Vector3 b = Flat(path[i + 1]);
        float rest = Vector3::Distance(p, b);
        Vector3 dir = (b - Flat(path[i])).Normalized();
        if (rest >= left || i + 2 == path.size()) {
            Vector3 q = p + dir * std::min(left, rest);
            Vector3 leftOf{-dir.z, 0, dir.x};
            // The last piece steps off the road onto the stop: no lane shift there.
            return i + 2 == path.size() ? q : q + leftOf * lane;
        }
        left -= rest;
        p = b;
    }
    return Flat(path.back());
}

struct Drive {
    bool finished = false;
    double seconds = 0;
    std::string how;
};

Drive DriveLevel(testsupport::GameTestContext& ctx, const CityLayout& city, int levelId) {
    GameManager* gm = GameManager::Instance();
    gm->SelectedLevel = &gm->LevelsDataList[levelId - 1];
    gm->SelectedVehicle = &gm->VehiclesDataList[0];
    engine::SceneManager::LoadScene("GamePlay");
    ctx.Frames(1);
    engine::Log::ClearMemory();
    const double start = engine::Time::GameTime();
    LevelData* level = LevelData::Instance.Get();
    Gameplay* play = Gameplay::Instance.Get();
    if (!level || !play) return {false, 0, "not started"};
    auto* car = play->Owner()->GetComponent<pkg::VehicleController>();
    auto* body = play->Owner()->GetComponent<engine::Rigidbody>();
    const double limit = level->LevelTime;
    std::vector<Vector3> path;
    int routedFor = -1;
    double routedAt = -1e9;
    while (engine::Time::GameTime() - start < limit + 5) {
        if (engine::Log::Contains("LevelComplete"))
            return {true, engine::Time::GameTime() - start, "completed"};
        if (engine::Log::Contains("LevelFail")) return {false, 0, engine::Log::Recent().back()};
        SceneObject* bus = play->Owner();
        int target = play->PickUps();
        SceneObject* dest =
            level->MapDestinations[std::min<size_t>(target, level->MapDestinations.size() - 1)]
                .Get();
        double now = engine::Time::GameTime();
        if (target != routedFor || now - routedAt > 1.0) {
            path = city.Roads.Route(bus->Position(), dest->Position());
            routedFor = target;
            routedAt = now;
        }
        float speed = car->ForwardSpeed();
        float toStop = Vector3::Distance(Flat(bus->Position()), Flat(dest->Position()));
        pkg::DriverInput in;
        if (body->IsKinematic() || path.size() < 2) {
            in.brake = 1;
        } else {
            Vector3 aim =
                LookAhead(path, bus->Position(), 7 + std::fabs(speed) * 0.6f, city.LaneWidth / 2);
            Vector3 local = bus->InverseTransformPoint(aim + Vector3{0, bus->Position().y, 0});
            float angle = std::atan2(local.x, local.z);
            in.steer = std::clamp(angle * 2.5f, -1.0f, 1.0f);
            // Slow for the corners the route turns at within the next 30 m, and for the stop.
            float wanted = 10;
            float walked = 0;
            Vector3 prev = Flat(bus->Position());
            for (size_t i = 1; i + 1 < path.size() && walked < 30; ++i) {
                walked += Vector3::Distance(prev, Flat(path[i]));
                prev = Flat(path[i]);
                Vector3 d1 = (Flat(path[i]) - Flat(path[i - 1])).Normalized();
                Vector3 d2 = (Flat(path[i + 1]) - Flat(path[i])).Normalized();
                if (walked > 1 && Vector3::Dot(d1, d2) < 0.8f) wanted = std::min(wanted, 4.5f);
            }
            if (std::fabs(angle) > 0.5f) wanted = std::min(wanted, 4.0f);
            wanted = std::min(wanted, std::max(0.0f, (toStop - 1.0f) * 0.6f));
            float err = wanted - speed;
            in.throttle = std::clamp(err * 0.6f, 0.0f, 1.0f);
            in.brake = wanted < 0.2f ? 1.0f : std::clamp(-err * 0.5f, 0.0f, 1.0f);
        }
        car->HoldInputs(in);
        ctx.Frames(1);
    }
    return {false, 0, "time ran out at pick-up " + std::to_string(play->PickUps())};
}

TEST(Autopilot, EveryLevelIsFinishedWithinItsTime) {
    testsupport::GameTestContext ctx;
    engine::Log::SetEchoToStderr(false);
    scenes::RegisterScenes(*ctx.world);
    ctx.world->AddScene("Boot", [](engine::Scene&) {
        SceneObject::Create("GameManager")->AddComponent<GameManager>();
    });
    ctx.world->LoadSceneNow(ctx.world->BuildIndexOf("Boot"));
    ctx.Frames(1);
    engine::Prefs::SetInt("Traffic", 0);
    auto city = LayoutLoader::LoadCity(RB_DATA_DIR "/city.json");
    ASSERT_TRUE(city.City);
    for (int id = 1; id <= 15; ++id) {
        Drive d = DriveLevel(ctx, *city.City, id);
        EXPECT_TRUE(d.finished) << "level " << id << ": " << d.how;
        if (d.finished) {
            double limit = LevelData::Instance->LevelTime;
            EXPECT_LT(d.seconds, limit * 0.9) << "level " << id << " leaves too little margin";
            std::printf("level %2d finished in %5.1f s of %3.0f\n", id, d.seconds, limit);
        }
    }
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
