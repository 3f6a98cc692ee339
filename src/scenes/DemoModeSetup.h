// The demo mode's object: survives scene loads, carries the "Demo" label.
#pragma once

namespace scenes {

// Made with the menu scene; a second one (the menu loaded again) removes itself.
void AddDemoMode();

}  // namespace scenes
