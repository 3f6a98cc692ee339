/*
 * Each frame the last input kind and a stored pin setting give one yes or no, which is written to
 * every control still alive.
 */
#include "game/play/TouchControlsVeil.h"

#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "game/state/DesktopPrefs.h"

void TouchControlsVeil::Update() {
    using engine::InputKind;
    const InputKind last = engine::Input::LastInputKind();
    const bool pinned = engine::Prefs::GetInt(DesktopPrefs::TOUCH_CONTROLS_PINNED, 0) == 1;
    // Before any input the screen looks as it was laid out.
    Apply(!pinned && (last == InputKind::Keyboard || last == InputKind::Gamepad));
}

// Unveils the controls, so that none is left hidden once Update no longer decides.
void TouchControlsVeil::OnDestroy() { Apply(false); }

void TouchControlsVeil::Apply(bool veiled) {
    veiled_ = veiled;
    for (const auto& c : Controls)
        if (engine::RectTransform* rt = c.Get()) rt->veiled = veiled;
}
