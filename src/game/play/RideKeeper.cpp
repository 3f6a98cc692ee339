/*
 * Feeds a recorded ride back to the bus, or records a new one and writes it out on completion.
 * Start picks the mode: a set Replaying comes first and ends the set-up before recording begins.
 * Either way a sink on the vehicle receives the steps, and OnDestroy takes it off again. While
 * recording, the completion listener calls Keep.
 */
#include "game/play/RideKeeper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/files/DataDir.h"
#include "engine/store/Settings.h"
#include "engine/time/Time.h"
#include "game/play/LevelManager.h"
#include "game/play/LevelOutcome.h"
#include "game/state/GameManager.h"
#include "packages/traffic/TrafficSystem.h"

bool RideKeeper::Enabled = true;
double RideKeeper::LaunchedAt = 0;
const pkg::Ride* RideKeeper::Replaying = nullptr;
RideKeeper::ReplayCheck RideKeeper::Check;

std::filesystem::path RideKeeper::FileFor(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.ride", level);
    return engine::DataDir::Path() / "rides" / name;
}

void RideKeeper::Start() {
    auto* car = Owner()->GetComponent<pkg::VehicleController>();
    if (Replaying && car) {
        controller_ = car;
        Check = {};
        car->PlayInputs(Replaying->steps);
        car->SetRideSink([](const pkg::RideStep& step) {
            // Steps beyond the recorded ride are not compared, which also keeps the index in
            // range.
            if (!Replaying || Check.compared >= Replaying->steps.size()) return;
            const float d = engine::Vector3::Distance(
                step.pose.position, Replaying->steps[Check.compared].pose.position);
            // Strictly greater, so among equal distances the earliest step is reported.
            if (d > Check.worst) {
                Check.worst = d;
                Check.worstStep = Check.compared;
            }
            ++Check.compared;
        });
        return;
    }
    if (!Enabled || !car || engine::DataDir::Path().empty()) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    controller_ = car;
    ride_.level = gm->SelectedLevel ? gm->SelectedLevel->Id : 0;
    ride_.bus = gm->SelectedVehicle ? gm->SelectedVehicle->Id : 0;
    ride_.traffic = gm->GetTrafficStatus() == 1;
    ride_.seed = 1;
    if (LevelManager* m = LevelManager::Instance(); m && m->CityTraffic) {
        if (auto* t = m->CityTraffic->GetComponent<pkg::TrafficSystem>()) ride_.seed = t->seed;
    }
    // The clock keeps single precision: 1/n of a second is what the run was given.
    const double dt = engine::Time::UnscaledDeltaTime();
    ride_.frameStep = 1.0 / 60;
    if (dt > 0) {
        const double n = std::round(1.0 / dt);
        // A float dt near 0.0166667 gives n = 60 and is stored as exactly 1.0 / 60. A dt of 0.0167
        // also rounds to 60 but differs by about 0.00003, so it is kept as measured.
        ride_.frameStep = std::fabs(1.0 / n - dt) < 1e-6 ? 1.0 / n : dt;
    }
    ride_.launchedAt = LaunchedAt;
    ride_.steps.clear();
    car->SetRideSink([this](const pkg::RideStep& step) { ride_.steps.push_back(step); });
    LevelOutcome::SetCompletionListener([this] { Keep(); });
    listening_ = true;
}

void RideKeeper::OnDestroy() {
    if (pkg::VehicleController* car = controller_.Get()) car->SetRideSink(nullptr);
    // A replay sets no listener, so it must not clear one here.
    if (listening_) LevelOutcome::SetCompletionListener(nullptr);
}

void RideKeeper::Keep() {
    // Start stores 0 when no level or bus is selected, and such a ride is not written.
    if (!Enabled || ride_.level < 1 || ride_.bus < 1) return;
    std::string problem;
    if (!pkg::RideFile::Write(FileFor(ride_.level), ride_, &problem)) {
        engine::Log::Error("the ride could not be kept: " + problem);
    }
}
