// The menu scene's stand-in until the full menu is built: pick an unlocked level and bus, play,
// or quit. It keeps the game state's hand-over flags right, as the menu will.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace scenes {

class PlaceholderMenu : public engine::Component {
public:
    void Start() override;

    void OnLevelStep(int step);
    void OnVehicleStep(int step);
    void OnPlayClick();
    void OnQuitClick();

    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Text> VehicleText;

private:
    void Refresh();
    int level_ = 0;
    int vehicle_ = 0;
};

}  // namespace scenes
