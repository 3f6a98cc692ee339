// Turns SDL's keyboard, mouse and gamepad events into engine::Input state: keys by readable name,
// the "Horizontal" and "Vertical" axes from the arrows, WASD or the first gamepad's left stick,
// "Gas" and "Brake" from its triggers, pointer buttons and position (window pixels, y down), the
// mouse's movement and wheel.
#pragma once

#include <SDL.h>

#include <set>

namespace engine {

class InputMapper {
  public:
    InputMapper() = default;
    ~InputMapper();
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    void Handle(const SDL_Event& event);
    // After a frame's events: the mouse's movement in them becomes "Mouse X" and "Mouse Y", its
    // wheel's turn "Mouse ScrollWheel", and a cursor the game locked is held in the window
    // (relative mouse mode).
    void EndOfEvents();
    // Lets go of everything held (the window lost focus).
    void ReleaseAll();
    // Before SDL's game controller subsystem goes.
    void CloseGamepad();
    // A key, a pointer button, a stick or a trigger is held now.
    bool AnyHeld() const;
    // Whether events from this joystick come from the gamepad in use.
    bool IsActivePad(SDL_JoystickID id) const { return pad_ && id == padId_; }

    static constexpr float kStickDeadZone = 0.2f;
    // A raw stick or trigger reading (-32768..32767) as -1..1, zero inside the dead zone.
    static float StickValue(Sint16 raw);
    // Mouse axis units per pixel of movement.
    static constexpr float kMouseAxisPerPixel = 0.1f;
    // Scroll axis units per notch of the wheel.
    static constexpr float kScrollAxisPerNotch = 0.1f;
    // Pixels the mouse must travel, with no button pressed, to count as the device in use.
    static constexpr int kMouseTravelForUse = 40;

  private:
    void UpdateAxes();
    void PointerMoved(Uint32 which, int dx, int dy);
    void OpenGamepad(int deviceIndex);

    std::set<SDL_Keycode> held_;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    float stickX_ = 0, stickY_ = 0;
    int mouseDx_ = 0, mouseDy_ = 0;
    int wheel_ = 0;
    int travel_ = 0;  // mouse pixels since another device was used
    bool relative_ = false;
};

}  // namespace engine
