/*
 * Turns dashboard button presses into calls on the active player vehicle and tells which buttons
 * are lit. Press and IsOn both deal with the quality and slow-motion kinds first, which act on the
 * whole game, and only then look up a vehicle. Nothing is remembered here: each answer is read
 * afresh from the vehicle, Application or Time, so a button's light also follows changes made
 * elsewhere.
 */
#include "packages/vehicle/VehicleDashboard.h"

#include "engine/core/Application.h"
#include "engine/time/Time.h"
#include "packages/vehicle/VehicleController.h"

namespace pkg {
namespace {

// One mode number holds all three indicator states, so they exclude each other: with hazard lights
// on (3), pressing right gives 1, and pressing right again gives 0.
void ToggleIndicator(VehicleController& v, int mode) {
    v.SetIndicatorMode(v.IndicatorMode() == mode ? 0 : mode);
}

}  // namespace

bool VehicleDashboard::SlowMotion() {
    // Scale 0 is a pause and does not count as slow motion; neither does normal speed, 1, or
    // anything faster.
    float s = engine::Time::TimeScale();
    return s > 0 && s < 1;
}

bool VehicleDashboard::Press(DashboardKind kind) {
    switch (kind) {
        case DashboardKind::QualityLow:
            engine::Application::SetQualityLevel(0);
            return true;
        case DashboardKind::QualityMedium:
            engine::Application::SetQualityLevel(1);
            return true;
        case DashboardKind::QualityHigh:
            engine::Application::SetQualityLevel(2);
            return true;
        case DashboardKind::SlowMotion:
            // A paused game (scale 0) stays paused.
            if (engine::Time::TimeScale() > 0)
                engine::Time::SetTimeScale(SlowMotion() ? 1.0f : kSlowMotionScale);
            // True even when a pause left the scale untouched, since the result only tells whether
            // the kind had something to act on.
            return true;
        // The vehicle kinds go on to the second switch, below the null check.
        default:
            break;
    }
    VehicleController* v = VehicleController::ActivePlayer();
    if (!v) return false;
    switch (kind) {
        case DashboardKind::EngineStart:
            if (v->EngineRunning())
                v->StopEngine();
            else
                v->StartEngine();
            break;
        case DashboardKind::Abs:
            v->Abs = !v->Abs;
            break;
        case DashboardKind::Esp:
            v->Esp = !v->Esp;
            break;
        case DashboardKind::Tcs:
            v->Tcs = !v->Tcs;
            break;
        case DashboardKind::SteeringHelper:
            v->SteeringHelper = !v->SteeringHelper;
            break;
        case DashboardKind::Headlights:
            v->SetHeadlights(!v->Headlights());
            break;
        case DashboardKind::RightIndicator:
            ToggleIndicator(*v, 1);
            break;
        case DashboardKind::LeftIndicator:
            ToggleIndicator(*v, 2);
            break;
        case DashboardKind::HazardLights:
            ToggleIndicator(*v, 3);
            break;
        case DashboardKind::GearUp:
            v->GearUp();
            break;
        case DashboardKind::GearDown:
            v->GearDown();
            break;
        case DashboardKind::Neutral:
            v->SetNeutral(!v->Neutral());
            break;
        case DashboardKind::Record:
            if (v->IsRecording())
                v->StopRecording();
            else
                v->StartRecording();
            break;
        case DashboardKind::Replay:
            if (v->IsReplaying())
                v->StopReplay();
            else
                v->StartReplay();
            break;
        default:
            break;  // the gear selector acts on its slider, not on a press
    }
    // True means a vehicle was there, not that something changed: the gear selector gets here too.
    return true;
}

bool VehicleDashboard::SelectGear(int position) {
    VehicleController* v = VehicleController::ActivePlayer();
    // Checked before anything is set, so a refused position leaves the shifting mode, gear and
    // neutral as they were.
    if (!v || position < 0 || position > 2) return false;
    v->SetSemiAutomatic(true);
    // N only sets the neutral flag; no gear change is started.
    if (position == 1) {
        v->SetNeutral(true);
        return true;
    }
    // D asks for gear 0, the first forward gear, and R for -1, reverse. The change is timed, and
    // neutral is cleared right after starting it, without waiting for the gear to engage.
    v->StartSequenceNamed("ChangeGear", position == 0 ? 0 : -1);
    v->SetNeutral(false);
    return true;
}

bool VehicleDashboard::IsOn(DashboardKind kind) {
    if (kind == DashboardKind::SlowMotion) return SlowMotion();
    if (kind == DashboardKind::QualityLow) return engine::Application::QualityLevel() == 0;
    if (kind == DashboardKind::QualityMedium) return engine::Application::QualityLevel() == 1;
    if (kind == DashboardKind::QualityHigh) return engine::Application::QualityLevel() == 2;
    VehicleController* v = VehicleController::ActivePlayer();
    if (!v) return false;
    switch (kind) {
        case DashboardKind::EngineStart:
            return v->EngineRunning();
        case DashboardKind::Abs:
            return v->Abs;
        case DashboardKind::Esp:
            return v->Esp;
        case DashboardKind::Tcs:
            return v->Tcs;
        case DashboardKind::SteeringHelper:
            return v->SteeringHelper;
        case DashboardKind::Headlights:
            return v->Headlights();
        case DashboardKind::RightIndicator:
            // An exact match, so hazard lights (3) light their own button and neither of the
            // single indicators.
            return v->IndicatorMode() == 1;
        case DashboardKind::LeftIndicator:
            return v->IndicatorMode() == 2;
        case DashboardKind::HazardLights:
            return v->IndicatorMode() == 3;
        case DashboardKind::Neutral:
            return v->Neutral();
        case DashboardKind::Record:
            return v->IsRecording();
        case DashboardKind::Replay:
            return v->IsReplaying();
        case DashboardKind::GearSelector:
            // Lit in forward and reverse gears alike; only neutral puts it out.
            return !v->Neutral();
        // GearUp and GearDown are one-off actions with no state to show, so they end here unlit.
        default:
            return false;
    }
}

}  // namespace pkg
