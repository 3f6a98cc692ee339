/*
 * Update picks one of two colours for the image on the component's own object, asking Held whether
 * the active player vehicle's current input passes for the chosen control. Without such a vehicle
 * the colour is Idle.
 */
#include "game/play/ControlLight.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "packages/vehicle/VehicleController.h"

bool ControlLight::Held(pkg::MobileButton kind, const pkg::DriverInput& input) {
    // Analogue values must be strictly beyond this: a steer of -0.1 leaves Left unlit, -0.2 lights
    // it.
    constexpr float kPressed = 0.1f;
    switch (kind) {
        case pkg::MobileButton::Gas:
            return input.throttle > kPressed;
        case pkg::MobileButton::Brake:
            return input.brake > kPressed;
        case pkg::MobileButton::Left:
            return input.steer < -kPressed;
        case pkg::MobileButton::Right:
            return input.steer > kPressed;
        case pkg::MobileButton::Handbrake:
            return input.handbrake;
    }
    return false;
}

void ControlLight::Update() {
    engine::Image* image = image_.Get();
    if (!image || image->IsDestroyed()) {
        image = Owner()->GetComponent<engine::Image>();
        image_ = image;
    }
    if (!image) return;
    pkg::VehicleController* bus = pkg::VehicleController::ActivePlayer();
    image->color = bus && Held(Kind, bus->CurrentInput()) ? Lit : Idle;
}
