// The one table of the play screen's keys and gamepad buttons, read through the engine's input,
// so a script's `key` and the window's keyboard drive the same actions. Driving itself (arrows,
// WASD, space, the sticks and triggers) is the vehicle package's.
#pragma once

#include <string>
#include <vector>

enum class KeyAction {
    Pause,
    Camera,
    Headlights,
    Horn,
    LeftIndicator,
    RightIndicator,
    Hazard,
    Reverse,
    FoldDashboard,
    Help,
};

struct KeyBinding {
    KeyAction action;
    std::vector<std::string> keys;  // engine key names, keyboard and gamepad alike
    std::string help;               // the help overlay's line
};

class KeyBindings {
  public:
    static const std::vector<KeyBinding>& Table();
    static const KeyBinding& Of(KeyAction action);

    // One of the action's keys went down / up during this frame, or is held now.
    static bool Down(KeyAction action);
    static bool Up(KeyAction action);
    static bool Held(KeyAction action);

    // The keys the vehicle package reads, for the help overlay and the gear rules.
    static bool BrakeHeld();
    static bool GasHeld();

    // One line per action and the driving keys, for the help overlay.
    static std::string HelpText();
};
