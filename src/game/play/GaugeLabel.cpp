#include "game/play/GaugeLabel.h"

#include "engine/ui/Text.h"
#include "game/play/Gameplay.h"
#include "game/play/PlayUI.h"

std::string GaugeLabel::For(bool gaugeShown, bool boarding) {
    if (boarding) return "Boarding";
    return gaugeShown ? "Stop here" : "";
}

void GaugeLabel::Update() {
    auto* text = Owner()->GetComponent<engine::Text>();
    if (!text) return;
    // Gone with the driving screen (paused, or the level over), so it never stands over a panel.
    const PlayUI* screen = PlayUI::Instance();
    if (screen && screen->PlayPanel && !screen->PlayPanel->Shown()) {
        text->text.clear();
        return;
    }
    const bool boarding = Gameplay::Instance() && Gameplay::Instance()->Boarding();
    text->text = For(Gauge && Gauge->Shown(), boarding);
}
