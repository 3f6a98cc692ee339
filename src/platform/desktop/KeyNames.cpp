/*
 * Maps SDL key codes and controller buttons to the fixed strings by which the game names its
 * inputs. Both functions are lookups that keep no state, so they can be called in any order. Runs
 * of consecutive codes are worked out by offset, single codes go through a switch, and whatever
 * matches neither gives an empty string.
 */
#include "platform/desktop/KeyNames.h"

namespace engine {

std::string KeyNames::ForKey(SDL_Keycode key) {
    // SDL's letter codes are the lower-case ASCII values, so the offset from SDLK_a picks the
    // capital: SDLK_c is 2 past it and gives "C".
    if (key >= SDLK_a && key <= SDLK_z)
        return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    // The main row only: the keypad digits have codes of their own outside this range and end in
    // the empty default.
    if (key >= SDLK_0 && key <= SDLK_9)
        return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    // SDLK_F5 - SDLK_F1 is 4, hence the + 1 for "F5". The range can't simply be widened, as SDL's
    // code for F13 does not follow F12.
    if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(key - SDLK_F1 + 1);
    switch (key) {
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_SPACE:
            return "Space";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
            return "Return";
        // The keypad's key is named apart from the main "Return", so a check for one does not see
        // the other.
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_TAB:
            return "Tab";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_LSHIFT:
            return "Left Shift";
        case SDLK_RSHIFT:
            return "Right Shift";
        case SDLK_LCTRL:
            return "Left Ctrl";
        case SDLK_RCTRL:
            return "Right Ctrl";
        case SDLK_LALT:
            return "Left Alt";
        case SDLK_RALT:
            return "Right Alt";
        case SDLK_PAGEUP:
            return "Page Up";
        case SDLK_PAGEDOWN:
            return "Page Down";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_MINUS:
            return "Minus";
        case SDLK_EQUALS:
            return "Equals";
        case SDLK_COMMA:
            return "Comma";
        case SDLK_PERIOD:
            return "Period";
        default:
            return "";
    }
}

// The "Gamepad " prefix keeps these names apart from the keyboard's, where "A" is also a key.
std::string KeyNames::ForGamepadButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return "Gamepad A";
        case SDL_CONTROLLER_BUTTON_B:
            return "Gamepad B";
        case SDL_CONTROLLER_BUTTON_X:
            return "Gamepad X";
        case SDL_CONTROLLER_BUTTON_Y:
            return "Gamepad Y";
        case SDL_CONTROLLER_BUTTON_BACK:
            return "Gamepad Back";
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return "Gamepad Guide";
        case SDL_CONTROLLER_BUTTON_START:
            return "Gamepad Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return "Gamepad LeftStick";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return "Gamepad RightStick";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return "Gamepad LeftShoulder";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return "Gamepad RightShoulder";
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return "Gamepad DpadUp";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return "Gamepad DpadDown";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return "Gamepad DpadLeft";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return "Gamepad DpadRight";
        // SDL_CONTROLLER_BUTTON_INVALID, which is -1, ends here too.
        default:
            return "";
    }
}

}  // namespace engine
