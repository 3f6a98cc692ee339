/*
 * Validates the selection and places level and bus in Awake, then applies the player's settings
 * after a delay begun in Start. The checks in Awake all run before the first activation, so a
 * refused selection leaves level and bus as they were and loads the menu. The placed_ flag carries
 * the result to Start, which schedules nothing unless it is set.
 */
#include "game/play/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/play/ArrowFollow.h"
#include "game/play/LevelData.h"
#include "game/state/GameManager.h"

void LevelManager::Awake() {
    engine::SetInstance(this);
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->SelectedLevel || !gm->SelectedVehicle) {
        Refuse("no level or bus is selected");
        return;
    }
    SelectedLevel = gm->SelectedLevel->Id;
    // Vehicle ids count from 1 but this member is a 0-based index, so id 3 is kept as 2.
    // SelectedLevel keeps the id unchanged.
    SelectedVehicle = gm->SelectedVehicle->Id - 1;
    // An id of 0 gives -1, which turns into a huge size_t, so the one >= test below also rejects
    // ids under 1.
    const size_t level = static_cast<size_t>(SelectedLevel - 1);
    const size_t bus = static_cast<size_t>(SelectedVehicle);
    if (level >= Levels.size() || !Levels[level]) {
        Refuse("level " + std::to_string(SelectedLevel) + " is not in the play scene");
        return;
    }
    // LevelFaults may be shorter than Levels; a level without an entry counts as playable.
    if (level < LevelFaults.size() && !LevelFaults[level].empty()) {
        Refuse(LevelFaults[level]);
        return;
    }
    if (bus >= Vehicles.size() || !Vehicles[bus]) {
        Refuse("bus " + std::to_string(SelectedVehicle + 1) + " is not in the play scene");
        return;
    }

    // The level must be activated before the bus is placed, because that registers the LevelData
    // read next for the start pose.
    Levels[level]->SetActive(true);
    engine::SceneObject* start =
        LevelData::Instance() ? LevelData::Instance()->LevelStartPosition.Get() : nullptr;
    engine::SceneObject* vehicle = Vehicles[bus].Get();
    // The bus gets its pose before it is activated; without a start object it keeps the one it
    // has.
    if (start) {
        vehicle->SetPosition(start->Position());
        vehicle->SetRotation(start->Rotation());
    }
    vehicle->SetActive(true);
    placed_ = true;
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->StartLevel(SelectedLevel);
}

void LevelManager::Start() {
    if (placed_) Invoke("ApplyLevelSettings", 2.0f, [this] { ApplyLevelSettings(); });
}

void LevelManager::ApplyLevelSettings() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (CityTraffic) CityTraffic->SetActive(gm->GetTrafficStatus() == 1);

    engine::SceneObject* first = nullptr;
    if (LevelData::Instance() && !LevelData::Instance()->MapDestinations.empty())
        first = LevelData::Instance()->MapDestinations[0].Get();
    // The index needs no new check: this runs only after Awake has tested it and set placed_.
    engine::SceneObject* bus = Vehicles[SelectedVehicle].Get();

    bool minimap = gm->GetMiniMapStatus() == 1;
    if (MiniMapRenderer) MiniMapRenderer->SetActive(minimap);
    if (MiniMap) {
        MiniMap->Owner()->SetActive(minimap);
        if (minimap) {
            MiniMap->SetStartPoint(bus);
            MiniMap->SetDestinationPoint(first);
        }
    }

    if (Arrow) {
        if (gm->GetArrowStatus() == 1) {
            Arrow->SetActive(true);
            if (ArrowFollow* arrow = Arrow->GetComponent<ArrowFollow>()) {
                arrow->ArrowTarget = first;
                arrow->ArrowLookAtTarget = true;
            }
        } else {
            Arrow->SetActive(false);
        }
    }
}

void LevelManager::Refuse(const std::string& why) {
    // The only safe way on from a level that cannot be played is back to the menu.
    engine::Log::Error("GamePlay: the level cannot be started: " + why);
    engine::SceneManager::LoadScene("MainMenu");
}
