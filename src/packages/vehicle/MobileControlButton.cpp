/*
 * Passes an on-screen button's press and release on to the shared controls, releasing only after a
 * press.
 */
#include "packages/vehicle/MobileControlButton.h"

namespace pkg {

void MobileControlButton::Press() {
    if (!IsActiveAndEnabled()) return;
    held_ = true;
    MobileControls::SetButton(Kind, true);
}

void MobileControlButton::Release() {
    if (!held_) return;
    held_ = false;
    MobileControls::SetButton(Kind, false);
}

}  // namespace pkg
