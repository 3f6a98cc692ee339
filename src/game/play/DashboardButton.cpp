/*
 * Button presses and slider moves take separate paths: Press clicks, then sends indicators to
 * PressIndicator and other kinds to the dashboard package, while the gear selector acts through
 * the listener that Start puts on its slider. Both paths need an active player vehicle, and the
 * glows are set through PlayUI. RefreshLook tints the button's image from the package's state, so
 * the colour follows the vehicle rather than the last press.
 */
#include "game/play/DashboardButton.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/ui/Image.h"
#include "game/audio/SoundManager.h"
#include "game/play/PlayUI.h"
#include "packages/vehicle/VehicleController.h"

using pkg::DashboardKind;
using pkg::VehicleController;

namespace {

// Indicator modes as the vehicle stores them; 0, used in PressIndicator, means none is on.
constexpr int kRight = 1, kLeft = 2, kHazard = 3;

void SetShown(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The play screen's indicator glows: at most one is on.
void IndicatorGlows(bool right, bool hazard, bool left) {
    PlayUI* ui = PlayUI::Instance();
    if (!ui) return;
    SetShown(ui->RightSignalGlow, right);
    SetShown(ui->HazardLightGlow, hazard);
    SetShown(ui->LeftSignalGlow, left);
}

void GearGlows(bool d, bool n, bool r) {
    PlayUI* ui = PlayUI::Instance();
    if (!ui) return;
    SetShown(ui->DGlow, d);
    SetShown(ui->NGlow, n);
    SetShown(ui->RGlow, r);
}

}  // namespace

void DashboardButton::Start() {
    if (Kind == DashboardKind::GearSelector) {
        GearSlider = Owner()->GetComponent<engine::Slider>();
        if (GearSlider) {
            // The listener goes through a Ref and tests it before use, so a change that finds no
            // button is ignored.
            engine::Ref<DashboardButton> self(this);
            GearSlider->AddListener([self](float value) {
                if (DashboardButton* b = self.Get()) b->OnGearSliderChanged(value);
            });
        }
    }
    RefreshLook();
}

void DashboardButton::Update() {
    // A key or the game may switch what the button shows; only a drawn screen needs to see
    // it. A press on the button refreshes its look either way.
    if (engine::MeshBuilder::GeometryWanted()) RefreshLook();
}

void DashboardButton::Press() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
    // The click has already sounded by now; without a player vehicle nothing else happens.
    if (!VehicleController::ActivePlayer()) return;
    switch (Kind) {
        case DashboardKind::RightIndicator:
            PressIndicator(kRight);
            break;
        case DashboardKind::LeftIndicator:
            PressIndicator(kLeft);
            break;
        case DashboardKind::HazardLights:
            PressIndicator(kHazard);
            break;
        case DashboardKind::GearSelector:
            break;  // acts on its slider
        default:
            pkg::VehicleDashboard::Press(Kind);
            break;
    }
    RefreshLook();
}

void DashboardButton::PressIndicator(int mode) {
    // Not checked for null here: Press has done so, and a new caller must too.
    VehicleController* v = VehicleController::ActivePlayer();
    // Pressing the active mode again switches it off; with left on, hazard replaces it directly,
    // without passing through 0.
    if (v->IndicatorMode() == mode) {
        v->SetIndicatorMode(0);
        IndicatorGlows(false, false, false);
        return;
    }
    v->SetIndicatorMode(mode);
    IndicatorGlows(mode == kRight, mode == kHazard, mode == kLeft);
}

void DashboardButton::OnGearSliderChanged(float value) {
    VehicleController* v = VehicleController::ActivePlayer();
    if (!v) return;
    // For a slider from 0 to 1, only 0 itself gives D: 0.3 gives ceil(0.6) = 1, N, and 0.6 gives
    // ceil(1.2) = 2, R.
    const int32_t p = static_cast<int32_t>(std::ceil(value * 2));
    // A drag can report many values inside one position; only a change of position may reselect
    // the gear or start the beep. The field starts at 0, so a first report of 0 does nothing.
    if (p == appliedGearPosition_) return;
    appliedGearPosition_ = p;
    v->SetSemiAutomatic(true);
    SoundManager* sound = SoundManager::Instance();
    switch (p) {
        case 0:
            pkg::VehicleDashboard::SelectGear(0);
            GearGlows(true, false, false);
            if (sound) sound->StopReverseBeep();
            break;
        case 1:
            pkg::VehicleDashboard::SelectGear(1);
            GearGlows(false, true, false);
            if (sound) sound->StopReverseBeep();
            break;
        case 2:
            pkg::VehicleDashboard::SelectGear(2);
            GearGlows(false, false, true);
            if (sound) sound->PlayReverseBeep();
            break;
        default:
            break;
    }
    RefreshLook();
}

void DashboardButton::RefreshLook() {
    // The selector's look is its slider and glows.
    if (Kind == DashboardKind::GearSelector) return;
    engine::Image* image = image_.Get();
    if (!image || image->IsDestroyed()) {
        image = Owner()->GetComponent<engine::Image>();
        image_ = image;
    }
    if (!image) return;
    const bool lit = pkg::VehicleDashboard::IsOn(Kind);
    image->color =
        lit ? engine::Color{0.95f, 0.75f, 0.15f, 1} : engine::Color{0.45f, 0.45f, 0.5f, 1};
}
