/*
 * Feeds SDL events into the shared Input state, one Handle call per event, with EndOfEvents
 * closing the batch. Keys, buttons and triggers go to Input at once, while mouse motion and wheel
 * turns add up in members until EndOfEvents turns them into axes and clears them. Held keys and
 * the left stick are remembered here, because UpdateAxes merges the two into "Horizontal" and
 * "Vertical" and has to run after either changes. The last input kind is updated along the way,
 * with mouse motion counting only once it has added up to enough travel.
 */
#include "platform/desktop/InputMapper.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "platform/desktop/KeyNames.h"

namespace engine {

InputMapper::~InputMapper() { CloseGamepad(); }

// Can be called with no pad open or twice over, since pad_ is nulled after closing. It leaves the
// stick values and trigger axes alone; the device-removed case resets those itself.
void InputMapper::CloseGamepad() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
}

float InputMapper::StickValue(Sint16 raw) {
    // The negative side has one more step than the positive, so separate divisors make both ends
    // land exactly on -1 and 1.
    float v = raw < 0 ? raw / 32768.0f : raw / 32767.0f;
    if (std::fabs(v) < kStickDeadZone) return 0;
    // Rescaled so the value starts from zero at the dead zone's edge.
    float sign = v < 0 ? -1.0f : 1.0f;
    // With a dead zone of 0.2, a reading of 0.5 gives (0.5 - 0.2) / 0.8 = 0.375, and full
    // deflection still gives 1.
    return sign * (std::fabs(v) - kStickDeadZone) / (1 - kStickDeadZone);
}

void InputMapper::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat sends further key-downs for a key already in held_; they change nothing
            // here.
            if (e.key.repeat) return;
            const bool down = e.type == SDL_KEYDOWN;
            SDL_Keycode k = e.key.keysym.sym;
            if (down) {
                held_.insert(k);
            } else {
                held_.erase(k);
            }
            // A key without a name is not reported to Input, yet it stays in held_ and so still
            // counts for AnyHeld.
            std::string name = KeyNames::ForKey(k);
            if (!name.empty()) Input::SetKey(name, down);
            if (down) {
                Input::SetLastInputKind(InputKind::Keyboard);
                // A key press starts the mouse's travel count again, so small nudges between
                // presses do not add up to a change of device.
                travel_ = 0;
            }
            UpdateAxes();
            return;
        }
        case SDL_MOUSEMOTION:
            // Several motion events can arrive in one frame, so the movement is summed rather than
            // overwritten.
            mouseDx_ += e.motion.xrel;
            mouseDy_ += e.motion.yrel;
            PointerMoved(e.motion.which, e.motion.xrel, e.motion.yrel);
            Input::SetMousePosition(
                {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            return;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its turn with the opposite sign; negating it gives both
            // kinds the same direction.
            wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Input::SetMousePosition(
                {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            // Buttons 0 left, 1 right, 2 middle, as the game counts them.
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b >= 0) Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            // SDL turns a touch into a left button of its own mouse id.
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which == SDL_TOUCH_MOUSEID)
                Input::SetLastInputKind(InputKind::Touch);
            travel_ = 0;
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, but for the removed event below it is
            // an instance id, which is why only that one is compared with padId_. A pad added
            // while another is open is ignored.
            if (!pad_) OpenGamepad(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && e.cdevice.which == padId_) {
                CloseGamepad();
                // No further axis events will come from a removed pad, so whatever it last held
                // would otherwise stay applied.
                stickX_ = stickY_ = 0;
                Input::SetAxis("Gas", 0);
                Input::SetAxis("Brake", 0);
                UpdateAxes();
            }
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which != padId_) return;
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                    stickX_ = StickValue(e.caxis.value);
                    break;
                // The stick's y grows downwards; the game's "Vertical" grows forwards.
                case SDL_CONTROLLER_AXIS_LEFTY:
                    stickY_ = -StickValue(e.caxis.value);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    // Triggers share the stick's dead zone and rescaling. They return directly, as
                    // UpdateAxes does not deal with "Gas" or "Brake".
                    Input::SetAxis("Gas", StickValue(e.caxis.value));
                    if (StickValue(e.caxis.value) != 0) Input::SetLastInputKind(InputKind::Gamepad);
                    return;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    Input::SetAxis("Brake", StickValue(e.caxis.value));
                    if (StickValue(e.caxis.value) != 0) Input::SetLastInputKind(InputKind::Gamepad);
                    return;
                default:
                    return;
            }
            // Readings inside the dead zone are 0, so a drifting stick at rest does not make the
            // gamepad the device in use.
            if (stickX_ != 0 || stickY_ != 0) Input::SetLastInputKind(InputKind::Gamepad);
            UpdateAxes();
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.which != padId_) return;
            std::string name = KeyNames::ForGamepadButton(e.cbutton.button);
            if (!name.empty()) Input::SetKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        }
        default:
            return;
    }
}

// Ignores touches, motion under a locked cursor, and motion when the mouse or touch is already the
// last kind. Otherwise the sum of both axes counts: moves of (3, -4) add 7 each, so the sixth
// brings 42 and passes the threshold of 40.
void InputMapper::PointerMoved(Uint32 which, int dx, int dy) {
    if (which == SDL_TOUCH_MOUSEID || Input::CursorLocked()) return;
    const InputKind last = Input::LastInputKind();
    if (last == InputKind::Mouse || last == InputKind::Touch) return;
    // A mouse nudged while driving on the keys is not a change of device.
    travel_ += std::abs(dx) + std::abs(dy);
    if (travel_ >= kMouseTravelForUse) {
        Input::SetLastInputKind(InputKind::Mouse);
        travel_ = 0;
    }
}

bool InputMapper::AnyHeld() const {
    if (!held_.empty() || stickX_ != 0 || stickY_ != 0) return true;
    // Trigger values are not stored in this class, so they are read back from the axes.
    if (Input::GetAxis("Gas") != 0 || Input::GetAxis("Brake") != 0) return true;
    for (int b = 0; b < 3; ++b)
        if (Input::GetMouseButton(b)) return true;
    return false;
}

void InputMapper::EndOfEvents() {
    // The window's y grows downwards; the game's "Mouse Y" grows upwards.
    Input::SetAxis("Mouse X", static_cast<float>(mouseDx_) * kMouseAxisPerPixel);
    // Set on every call, even with no motion, so a frame without mouse events reads 0 instead of
    // the previous frame's movement.
    Input::SetAxis("Mouse Y", static_cast<float>(-mouseDy_) * kMouseAxisPerPixel);
    mouseDx_ = mouseDy_ = 0;
    // Away from the player (up) is positive.
    Input::SetAxis("Mouse ScrollWheel", static_cast<float>(wheel_) * kScrollAxisPerNotch);
    wheel_ = 0;
    // relative_ holds the mode last asked of SDL, so the call is made only on a change. While
    // video is not up it stays as it was, and the change is picked up by a later call.
    if (Input::CursorLocked() != relative_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        relative_ = Input::CursorLocked();
        SDL_SetRelativeMouseMode(relative_ ? SDL_TRUE : SDL_FALSE);
    }
}

// Names are released while held_ still lists them; it is cleared before UpdateAxes so that the
// keys no longer count and the axes fall back to the stick's last value.
void InputMapper::ReleaseAll() {
    for (SDL_Keycode k : held_) {
        std::string name = KeyNames::ForKey(k);
        if (!name.empty()) Input::SetKey(name, false);
    }
    held_.clear();
    for (int b = 0; b < 3; ++b) Input::SetMouseButton(b, false);
    UpdateAxes();
}

void InputMapper::UpdateAxes() {
    auto held = [this](SDL_Keycode a, SDL_Keycode b) {
        return held_.count(a) || held_.count(b) ? 1.0f : 0.0f;
    };
    // Opposite keys cancel to 0, which leaves the axis to the stick.
    float keysX = held(SDLK_RIGHT, SDLK_d) - held(SDLK_LEFT, SDLK_a);
    float keysY = held(SDLK_UP, SDLK_w) - held(SDLK_DOWN, SDLK_s);
    // Whichever is pushed further wins, so a resting stick does not mask the keys.
    Input::SetAxis("Horizontal", std::fabs(keysX) >= std::fabs(stickX_) ? keysX : stickX_);
    Input::SetAxis("Vertical", std::fabs(keysY) >= std::fabs(stickY_) ? keysY : stickY_);
}

// Must run with no pad open, as pad_ is overwritten. padId_ takes the joystick's instance id,
// which later axis, button and removal events carry.
void InputMapper::OpenGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (!pad_) return;
    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
    const char* name = SDL_GameControllerName(pad_);
    Log::Info(std::string("gamepad: ") + (name ? name : "unnamed"));
}

}  // namespace engine
