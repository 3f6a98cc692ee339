/*
 * Sets the camera before the package's Awake, so that set-up finds it in place.
 */
#include "game/play/GameMiniMapDisplay.h"

#include "game/play/Gameplay.h"

void GameMiniMapDisplay::Awake() {
    if (Gameplay::Instance()) {
        camera = Gameplay::Instance()->Owner()->GetComponentInChildren<pkg::MiniMapCamera>(true);
    }
    pkg::MiniMapDisplay::Awake();
}
