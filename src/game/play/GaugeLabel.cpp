#include "game/play/GaugeLabel.h"

#include "engine/ui/Text.h"
#include "game/play/Gameplay.h"

std::string GaugeLabel::For(bool gaugeShown, bool boarding) {
    if (boarding) return "Boarding";
    return gaugeShown ? "Stop here" : "";
}

void GaugeLabel::Update() {
    auto* text = Owner()->GetComponent<engine::Text>();
    if (!text) return;
    const bool boarding = Gameplay::Instance && Gameplay::Instance->Boarding();
    text->text = For(Gauge && Gauge->Shown(), boarding);
}
