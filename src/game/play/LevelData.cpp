#include "game/play/LevelData.h"

#include "game/play/ArrowFollow.h"
#include "game/play/LevelManager.h"
#include "game/state/GameManager.h"
#include "packages/minimap/MiniMapRoute.h"

void LevelData::UpdateMiniMap() {
    CurrentDestinaionCount = CurrentDestinaionCount + 1;
    // One destination per pick point plus the drop point; a call past the last one (only a
    // broken level could make it) leaves both where they point.
    if (CurrentDestinaionCount < 0 ||
        CurrentDestinaionCount >= static_cast<int32_t>(MapDestinations.size()))
        return;
    engine::SceneObject* next = MapDestinations[CurrentDestinaionCount].Get();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (gm->GetArrowStatus() == 1 && ArrowFollow::Instance())
        ArrowFollow::Instance()->ArrowTarget = next;
    if (gm->GetMiniMapStatus() == 1 && LevelManager::Instance() &&
        LevelManager::Instance()->MiniMap)
        LevelManager::Instance()->MiniMap->SetDestinationPoint(next);
}
