/*
 * Keeps one shared set of on-screen control inputs and turns it into driver input. The setters
 * store the latest button, wheel, tilt and stick values, the analogue ones clamped to -1..1, and
 * Read combines them according to the current mode.
 */
#include "packages/vehicle/MobileControls.h"

#include <algorithm>

namespace pkg {
namespace {
struct State {
    int mode = 0;
    bool buttons[5] = {false, false, false, false, false};
    float wheel = 0, tilt = 0;
    engine::Vector2 stick;
};
State& S() {
    static State s;
    return s;
}
bool Held(MobileButton b) { return S().buttons[int(b)]; }
}  // namespace

int MobileControls::Mode() { return S().mode; }

void MobileControls::SetMode(int mode) {
    // Out-of-range values are ignored, leaving the current mode in place.
    if (mode >= 0 && mode <= 3) S().mode = mode;
}

void MobileControls::SetButton(MobileButton button, bool held) { S().buttons[int(button)] = held; }
void MobileControls::SetSteeringWheel(float turn) { S().wheel = std::clamp(turn, -1.0f, 1.0f); }
void MobileControls::SetTilt(float tilt) { S().tilt = std::clamp(tilt, -1.0f, 1.0f); }
void MobileControls::SetJoystick(engine::Vector2 stick) {
    S().stick = {std::clamp(stick.x, -1.0f, 1.0f), std::clamp(stick.y, -1.0f, 1.0f)};
}

// Carries the mode over, as resetting the whole state would put it back to 0.
void MobileControls::ReleaseAll() {
    int mode = S().mode;
    S() = State{};
    S().mode = mode;
}

DriverInput MobileControls::Read() {
    const State& s = S();
    DriverInput in;
    in.handbrake = Held(MobileButton::Handbrake);
    switch (MobileControlMode(s.mode)) {
        case MobileControlMode::TouchButtons:
            // Left and right held together cancel out to 0.
            in.steer = (Held(MobileButton::Right) ? 1.0f : 0.0f) -
                       (Held(MobileButton::Left) ? 1.0f : 0.0f);
            break;
        case MobileControlMode::Tilt:
            in.steer = s.tilt;
            break;
        case MobileControlMode::SteeringWheel:
            in.steer = s.wheel;
            break;
        case MobileControlMode::Joystick:
            in.steer = s.stick.x;
            // One axis serves both pedals: y = -0.4 gives throttle 0 and brake 0.4. Returning
            // early keeps the gas and brake buttons from overwriting them.
            in.throttle = std::max(0.0f, s.stick.y);
            in.brake = std::max(0.0f, -s.stick.y);
            return in;
    }
    in.throttle = Held(MobileButton::Gas) ? 1.0f : 0.0f;
    in.brake = Held(MobileButton::Brake) ? 1.0f : 0.0f;
    return in;
}

}  // namespace pkg
