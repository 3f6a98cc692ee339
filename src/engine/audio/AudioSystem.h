// The world's sound: one mixer and the output it feeds. At the end of every frame it pumps the
// output, so the null output mixes exactly that frame's real seconds.
#pragma once

#include <memory>

#include "engine/audio/Mixer.h"
#include "engine/core/WorldSystem.h"

namespace engine {

class AudioDevice;
class WavWriter;

class AudioSystem : public WorldSystem {
  public:
    AudioSystem();
    ~AudioSystem() override;

    Mixer& GetMixer() { return mixer_; }
    // Replaces the output. Until one is set, the first frame opens the null output (recording
    // to --audio-out when given).
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device();

    void EndFrame() override;

    // The current world's audio system, made on first use.
    static AudioSystem& Current();
    // The recording asked for with --audio-out, or null. A file that cannot be made is logged
    // and left out; the game runs on.
    static std::unique_ptr<WavWriter> OpenRecording();

  private:
    // Declared first so it outlives the device that pulls from it.
    Mixer mixer_;
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
