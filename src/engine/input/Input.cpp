/*
 * Stores input state pushed in through the setters and answers polling queries from it. All of it
 * sits in one static InputState, shared by every caller and not tied to a world. Key changes are
 * stamped with the current world's frame count, which is how GetKeyDown and GetKeyUp tell a fresh
 * change from an old one.
 */
#include "engine/input/Input.h"

#include <cctype>
#include <map>

#include "engine/core/World.h"

namespace engine {

namespace {
struct KeyState {
    bool down = false;
    // Frame of the last actual flip of down; repeated calls with the same state leave it alone.
    uint64_t changedFrame = 0;
};
struct InputState {
    std::map<std::string, float> axes;
    std::map<std::string, KeyState> keys;
    bool mouse[3] = {false, false, false};
    Vector2 mousePosition;
    bool cursorLocked = false;
    uint64_t presses = 0;
    InputKind last = InputKind::None;
};
InputState& S() {
    static InputState s;
    return s;
}
// Without a world the frame reads as 0, so the setters also work before one exists.
uint64_t FrameNow() { return World::HasCurrent() ? World::Current().GetClock().frameCount : 0; }
// Key and axis names match without regard to case: "Space", "space" and "SPACE" are one key.
std::string KeyOf(const std::string& name) {
    std::string k = name;
    for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return k;
}
bool IsPadKey(const std::string& name) { return KeyOf(name).rfind("gamepad ", 0) == 0; }
}  // namespace

float Input::GetAxis(const std::string& name) {
    if (S().axes.empty()) return 0.0f;  // most frames: nothing to look up a name in
    auto it = S().axes.find(KeyOf(name));
    return it == S().axes.end() ? 0.0f : it->second;
}

float Input::GetAxisRaw(const std::string& name) { return GetAxis(name); }

bool Input::GetKey(const std::string& name) {
    if (S().keys.empty()) return false;
    auto it = S().keys.find(KeyOf(name));
    return it != S().keys.end() && it->second.down;
}

// A key set between frames counts for the frame that follows.
bool Input::GetKeyDown(const std::string& name) {
    if (S().keys.empty()) return false;
    auto it = S().keys.find(KeyOf(name));
    // The extra frame covers a key set between frames: a press stamped 41 counts while the frame
    // is 41 or 42, and no longer at 43.
    return it != S().keys.end() && it->second.down && it->second.changedFrame + 1 >= FrameNow();
}

bool Input::GetKeyUp(const std::string& name) {
    if (S().keys.empty()) return false;
    auto it = S().keys.find(KeyOf(name));
    return it != S().keys.end() && !it->second.down && it->second.changedFrame + 1 >= FrameNow();
}

bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && S().mouse[button]; }

Vector2 Input::MousePosition() { return S().mousePosition; }

void Input::SetAxis(const std::string& name, float value) { S().axes[KeyOf(name)] = value; }

void Input::SetKey(const std::string& name, bool down) {
    KeyState& k = S().keys[KeyOf(name)];
    // Only a real change moves the stamp and the press count, so a source that repeats "down"
    // while a key is held doesn't produce new presses.
    if (k.down != down) {
        k.down = down;
        k.changedFrame = FrameNow();
        if (down) ++S().presses;
    }
    // Releases don't count as use of a device, but a repeated "down" does.
    if (down) S().last = IsPadKey(name) ? InputKind::Gamepad : InputKind::Keyboard;
}

void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= 3) return;
    // Must run before the state is overwritten below, since it compares against the old value to
    // count a held button once.
    if (down && !S().mouse[button]) ++S().presses;
    if (down) S().last = InputKind::Mouse;
    S().mouse[button] = down;
}

uint64_t Input::PressCount() { return S().presses; }
InputKind Input::LastInputKind() { return S().last; }
void Input::SetLastInputKind(InputKind kind) { S().last = kind; }

void Input::SetMousePosition(Vector2 position) { S().mousePosition = position; }
void Input::SetCursorLocked(bool locked) { S().cursorLocked = locked; }
bool Input::CursorLocked() { return S().cursorLocked; }
// Also returns the press count to 0, so a count remembered from before no longer compares.
void Input::Reset() { S() = InputState{}; }

}  // namespace engine
