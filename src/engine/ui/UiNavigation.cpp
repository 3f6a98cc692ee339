/*
 * Holds one process-wide switch, on until a caller sets it otherwise.
 */
#include "engine/ui/UiNavigation.h"

namespace engine {

namespace {
bool g_keysMoveFocus = true;
}

bool UiNavigation::KeysMoveFocus() { return g_keysMoveFocus; }
void UiNavigation::SetKeysMoveFocus(bool on) { g_keysMoveFocus = on; }

}  // namespace engine
