/*
 * Answers action queries by finding the action's row in kTable and asking the engine's input about
 * its keys in turn, so one matching key is enough. The driving keys sit outside the table and are
 * tested by name, with an analogue axis counted as held past half its travel. The help text joins
 * the rows' own help strings, so a changed key needs its string changed too.
 */
#include "game/play/KeyBindings.h"

#include "engine/input/Input.h"

namespace {

// F, F3, F11 and F12 are taken by the walker and the desktop's own keys.
const std::vector<KeyBinding> kTable = {
    {KeyAction::Pause, {"Escape", "P", "Gamepad Start"}, "Esc / P / Start: pause and resume"},
    {KeyAction::Camera, {"C", "Gamepad X"}, "C / X: next camera"},
    {KeyAction::Headlights, {"L", "Gamepad Y"}, "L / Y: headlights"},
    {KeyAction::Horn, {"H", "Gamepad B"}, "H / B (held): horn"},
    {KeyAction::LeftIndicator, {"Q", "Gamepad LeftShoulder"}, "Q / left bumper: left indicator"},
    {KeyAction::RightIndicator,
     {"E", "Gamepad RightShoulder"},
     "E / right bumper: right indicator"},
    {KeyAction::Hazard, {"X"}, "X: hazard lights"},
    {KeyAction::Reverse, {"R"}, "R, or brake held at a standstill: reverse"},
    {KeyAction::FoldDashboard, {"Tab"}, "Tab: fold the dashboard"},
    {KeyAction::Help, {"F1"}, "F1: this help"},
};

template <class Test>
bool Any(KeyAction action, Test test) {
    for (const std::string& k : KeyBindings::Of(action).keys)
        if (test(k)) return true;
    return false;
}

}  // namespace

const std::vector<KeyBinding>& KeyBindings::Table() { return kTable; }

const KeyBinding& KeyBindings::Of(KeyAction action) {
    for (const KeyBinding& b : kTable)
        if (b.action == action) return b;
    // An action without a row would get the first one, Pause, so a new KeyAction needs its row in
    // kTable.
    return kTable.front();  // every action has a row
}

bool KeyBindings::Down(KeyAction action) {
    return Any(action, [](const std::string& k) { return engine::Input::GetKeyDown(k); });
}

bool KeyBindings::Up(KeyAction action) {
    return Any(action, [](const std::string& k) { return engine::Input::GetKeyUp(k); });
}

bool KeyBindings::Held(KeyAction action) {
    return Any(action, [](const std::string& k) { return engine::Input::GetKey(k); });
}

bool KeyBindings::BrakeHeld() {
    using engine::Input;
    return Input::GetKey("Down") || Input::GetKey("S") || Input::GetAxis("Vertical") < -0.5f ||
           Input::GetAxis("Brake") > 0.5f;
}

bool KeyBindings::GasHeld() {
    using engine::Input;
    return Input::GetKey("Up") || Input::GetKey("W") || Input::GetAxis("Vertical") > 0.5f ||
           Input::GetAxis("Gas") > 0.5f;
}

std::string KeyBindings::HelpText() {
    std::string text =
        "Arrows / WASD / left stick: drive and steer\nSpace: handbrake\nW / Up at a standstill "
        "in R: drive\n";
    for (const KeyBinding& b : kTable) text += b.help + "\n";
    // Each row added its own line break; the last one goes, so the text does not end in an empty
    // line.
    text.pop_back();
    return text;
}
