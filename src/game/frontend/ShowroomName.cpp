/*
 * Rewrites the label every frame from the selected vehicle, so a change of selection needs no
 * notice; without one, the old text stays.
 */
#include "game/frontend/ShowroomName.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/state/GameManager.h"

std::string ShowroomName::Label(int id, const std::vector<std::string>& names) {
    std::string label = "Bus " + std::to_string(id);
    // Ids count from 1: with two names, Id 3 gives plain "Bus 3".
    if (id >= 1 && id <= static_cast<int>(names.size()) &&
        !names[static_cast<size_t>(id - 1)].empty())
        label += ": " + names[static_cast<size_t>(id - 1)];
    return label;
}

void ShowroomName::Update() {
    GameManager* gm = GameManager::Instance();
    auto* text = Owner()->GetComponent<engine::Text>();
    if (!gm || !gm->SelectedVehicle || !text) return;
    text->text = Label(gm->SelectedVehicle->Id, Names);
}
