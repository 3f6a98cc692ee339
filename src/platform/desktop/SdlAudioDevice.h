// Desktop sound output on SDL2's audio device: its callback pulls the mix from its own thread.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Mixer;
class WavWriter;

class SdlAudioDevice : public AudioDevice {
  public:
    // Opens the default output. Without one (no sound card, no sound server) it returns the null
    // device instead and logs a single line, so the game runs on silently.
    static std::unique_ptr<AudioDevice> Open(Mixer& mixer, std::unique_ptr<WavWriter> sink);

    ~SdlAudioDevice() override;
    void Pump(double) override {}
    std::string Name() const override;

  private:
    SdlAudioDevice(Mixer& mixer, std::unique_ptr<WavWriter> sink);
    static void Callback(void* self, Uint8* stream, int len);

    Mixer& mixer_;
    std::unique_ptr<WavWriter> sink_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace engine
