// Input state: named axes, keys and pointer buttons, fed by the backend or by a script. Names
// match without regard to case. Key names
// match without regard to case ("Space" is "space"). The pointer is in window pixels, y down.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

// The device the player touched last: the driving screen shows its touch controls only to a
// player who uses a pointer.
enum class InputKind { None, Keyboard, Mouse, Touch, Gamepad };

class Input {
  public:
    static float GetAxis(const std::string& name);
    // Backends and scripts feed axes unsmoothed, so the raw read gives the same value.
    static float GetAxisRaw(const std::string& name);
    static bool GetKey(const std::string& name);
    // Went down / up during this frame.
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    static bool GetMouseButton(int button);
    static Vector2 MousePosition();
    // Counts every key, pad button or pointer button going down: a change means the player did
    // something (the demo mode's idle watch).
    static uint64_t PressCount();
    // Keys named "Gamepad ..." count as the gamepad, other keys as the keyboard, pointer buttons
    // as the mouse; a backend names touches and stick movements itself.
    static InputKind LastInputKind();
    static void SetLastInputKind(InputKind kind);

    static void SetAxis(const std::string& name, float value);
    static void SetKey(const std::string& name, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vector2 position);
    // A locked cursor is hidden and held at the window's centre; the backend then feeds the
    // mouse's movement each frame as the axes "Mouse X" and "Mouse Y" (up is positive).
    static void SetCursorLocked(bool locked);
    static bool CursorLocked();
    static void Reset();
};

}  // namespace engine
