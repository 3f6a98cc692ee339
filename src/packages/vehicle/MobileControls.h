// The on-screen driving controls: which mode is in use (global, it holds across scene loads) and
// what the player is doing with them. The controls' UI feeds the state; vehicles read it.
#pragma once

#include "engine/math/Vector3.h"

namespace pkg {

// Mode numbers as the package counts them.
enum class MobileControlMode { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };
enum class MobileButton { Gas, Brake, Left, Right, Handbrake };

// One reading of a driver's controls.
struct DriverInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1 left .. 1 right
    bool handbrake = false;
};

class MobileControls {
  public:
    static int Mode();
    static void SetMode(int mode);  // 0..3; other values leave the mode as it is

    static void SetButton(MobileButton button, bool held);
    static void SetSteeringWheel(float turn);        // -1..1 of full lock
    static void SetTilt(float tilt);                 // -1..1, device roll
    static void SetJoystick(engine::Vector2 stick);  // x steer, y gas (+) and brake (-)
    static void ReleaseAll();

    // The controls of the current mode: gas and brake buttons in every mode but the joystick;
    // steering from the buttons, the tilt, the wheel or the stick.
    static DriverInput Read();
};

}  // namespace pkg
