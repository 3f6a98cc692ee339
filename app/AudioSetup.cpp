#include "AudioSetup.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/World.h"
#if RB_HAVE_DESKTOP
#include "platform/desktop/SdlAudioDevice.h"
#endif

namespace app {

void StartAudio(engine::World& world, bool desktop) {
    engine::AudioSystem& audio = world.System<engine::AudioSystem>();
#if RB_HAVE_DESKTOP
    if (desktop) {
        audio.SetDevice(
            engine::SdlAudioDevice::Open(audio.GetMixer(), engine::AudioSystem::OpenRecording()));
        return;
    }
#endif
    (void)desktop;
    // Opened now rather than on the first frame's pump, so a recording starts with the run.
    audio.Device();
}

}  // namespace app
