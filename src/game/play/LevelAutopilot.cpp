/*
 * Equips the active bus with an autopilot and keeps its destination in step with the pick-up count
 * that Gameplay reports. Attaching copies roads, traffic and lane settings once; each fixed step
 * afterwards touches only the destination.
 */
#include "game/play/LevelAutopilot.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "packages/minimap/MiniMapRoute.h"
#include "packages/traffic/TrafficSystem.h"
#include "packages/vehicle/Autopilot.h"

LevelAutopilot* LevelAutopilot::AttachToActiveBus() {
    Gameplay* play = Gameplay::Instance();
    LevelManager* manager = LevelManager::Instance();
    if (!play || !manager) return nullptr;
    engine::SceneObject* bus = play->Owner();
    auto* pilot = bus->GetComponent<pkg::Autopilot>();
    if (!pilot) pilot = bus->AddComponent<pkg::Autopilot>();
    if (manager->MiniMap) pilot->roads = manager->MiniMap->roads;
    if (engine::SceneObject* traffic = manager->CityTraffic.Get()) {
        pilot->traffic = traffic;
        if (auto* cars = traffic->GetComponent<pkg::TrafficSystem>()) {
            pilot->driveOnLeft = cars->driveOnLeft;
            pilot->laneOffset = cars->laneOffset;
            // Roads from the minimap come first; the traffic system's are a fallback for a pilot
            // that still has none.
            if (!pilot->roads) pilot->roads = cars->roads;
        }
    }
    auto* self = bus->GetComponent<LevelAutopilot>();
    if (!self) self = bus->AddComponent<LevelAutopilot>();
    self->autopilot = pilot;
    // Sets the destination at once instead of leaving the pilot without one until the next fixed
    // step.
    self->FixedUpdate();
    return self;
}

void LevelAutopilot::FixedUpdate() {
    pkg::Autopilot* pilot = autopilot.Get();
    LevelData* level = LevelData::Instance();
    Gameplay* play = Gameplay::Instance();
    if (!pilot || !level || !play || level->MapDestinations.empty()) return;
    // Capped at the last stop: with 3 destinations, counts 0, 1 and 2 pick those entries and 3
    // stays at 2. The empty check above keeps size() - 1 from wrapping.
    size_t next = std::min<size_t>(play->PickUps(), level->MapDestinations.size() - 1);
    if (engine::SceneObject* stop = level->MapDestinations[next].Get()) {
        pilot->SetDestination(stop->Position());
    }
}
