#include "game/play/PlayKeys.h"

#include "engine/core/Instances.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tooltip.h"
#include "engine/ui/UiNavigation.h"
#include "game/frontend/Icons.h"
#include "game/play/DashboardButton.h"
#include "game/play/FreeWalk.h"
#include "game/play/Horn.h"
#include "game/play/KeyBindings.h"
#include "game/play/PlayUI.h"
#include "packages/vehicle/VehicleController.h"

namespace {

bool Shown(const engine::Ref<engine::SceneObject>& o) { return o && o->Shown(); }

}  // namespace

void PlayKeys::Update() {
    PlayUI* ui = PlayUI::Instance();
    // While the bus is driven the arrows steer; on the panels over it they move the focus.
    engine::UiNavigation::SetKeysMoveFocus(!ui || !Shown(ui->PlayPanel) ||
                                           engine::Time::TimeScale() == 0);
    if (!ui) return;
    if (KeyBindings::Down(KeyAction::Help) && HelpPanel)
        HelpPanel->SetActive(!HelpPanel->ActiveSelf());
    if (KeyBindings::Down(KeyAction::Pause)) {
        // As the pause and resume buttons: each only where it is shown.
        if (Shown(ui->PausePanel))
            ui->OnResumeClick();
        else if (Shown(ui->PlayPanel))
            ui->OnPauseClick();
    }
    // The horn stops on its key's release even if the screen changed meanwhile.
    if (hornDown_ && !KeyBindings::Held(KeyAction::Horn)) {
        hornDown_ = false;
        if (HornButton) HornButton->OnPointerUp();
    }
    if (!Shown(ui->PlayPanel) || engine::Time::TimeScale() == 0) {
        brakeHeldFor_ = 0;
        return;
    }
    DrivingKeys();
    Gears();
}

void PlayKeys::OnDestroy() { engine::UiNavigation::SetKeysMoveFocus(true); }

void PlayKeys::DrivingKeys() {
    PlayUI* ui = PlayUI::Instance();
    if (KeyBindings::Down(KeyAction::Camera)) ui->OnChangeCameraClick();
    if (KeyBindings::Down(KeyAction::Headlights)) ui->OnHeadlightsOnOff();
    if (KeyBindings::Down(KeyAction::Horn) && HornButton) {
        hornDown_ = true;
        HornButton->OnPointerDown();
    }
    if (KeyBindings::Down(KeyAction::LeftIndicator) && LeftIndicator) LeftIndicator->Press();
    if (KeyBindings::Down(KeyAction::RightIndicator) && RightIndicator) RightIndicator->Press();
    if (KeyBindings::Down(KeyAction::Hazard) && HazardLights) HazardLights->Press();
    if (KeyBindings::Down(KeyAction::FoldDashboard)) FoldDashboard(!folded_);
}

void PlayKeys::Gears() {
    pkg::VehicleController* bus = pkg::VehicleController::ActivePlayer();
    if (!bus || !GearSelector || !GearSlider) return;
    // On foot the same keys walk; the bus stands braked meanwhile.
    // The walk registers itself: a search of the whole scene cost more than the rest of the
    // scene's first frame.
    if (!walk_) walk_ = engine::FindInstance<FreeWalk>();
    if (FreeWalk* walk = walk_.Get(); walk && walk->Owner()->Shown() && walk->Walking()) {
        brakeHeldFor_ = 0;
        return;
    }
    const int position = GearSelector->AppliedGearPosition();  // 0 D, 1 N, 2 R
    if (KeyBindings::Down(KeyAction::Reverse)) {
        SelectGear(1);
        return;
    }
    const bool still = bus->SpeedKmh() < kStandstillKmh;
    if (position == 0 && still && KeyBindings::BrakeHeld() && !KeyBindings::GasHeld()) {
        brakeHeldFor_ += engine::Time::DeltaTime();
        if (brakeHeldFor_ >= kBrakeHoldForReverse) SelectGear(1);
    } else {
        brakeHeldFor_ = 0;
    }
    if (position == 2 && still && KeyBindings::GasHeld() && !KeyBindings::BrakeHeld())
        SelectGear(0);
}

void PlayKeys::SelectGear(float sliderValue) {
    brakeHeldFor_ = 0;
    // Through the slider, as a drag of the selector does: its listener shifts and lights.
    GearSlider->SetValue(sliderValue);
}

void PlayKeys::FoldDashboard(bool folded) {
    folded_ = folded;
    if (!Dashboard) return;
    // Only the drawing goes: the buttons stay active objects.
    for (engine::Image* image : Dashboard->GetComponentsInChildren<engine::Image>(true))
        image->SetEnabled(!folded);
    for (engine::Text* text : Dashboard->GetComponentsInChildren<engine::Text>(true))
        text->SetEnabled(!folded);
    for (IconImage* icon : Dashboard->GetComponentsInChildren<IconImage>(true))
        icon->SetEnabled(!folded);
    for (engine::Tooltip* tip : Dashboard->GetComponentsInChildren<engine::Tooltip>(true))
        tip->SetEnabled(!folded);
}
