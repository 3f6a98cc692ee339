// Opens the sound output of a run: the desktop's device, or the null one (headless, or no
// device), recording to --audio-out when given.
#pragma once

namespace engine {
class World;
}

namespace app {

void StartAudio(engine::World& world, bool desktop);

}  // namespace app
