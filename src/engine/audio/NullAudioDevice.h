// The headless sound output: each frame it mixes exactly that frame's step of sound, so a run's
// sound is as repeatable as its frames. It can record the mix into a WAV file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Mixer;
class WavWriter;

class NullAudioDevice : public AudioDevice {
  public:
    // sink may be null (nothing recorded).
    explicit NullAudioDevice(Mixer& mixer, std::unique_ptr<WavWriter> sink = nullptr);
    ~NullAudioDevice() override;

    void Pump(double frameSeconds) override;
    std::string Name() const override { return "null"; }

    std::uint64_t FramesMixed() const { return framesMixed_; }

  private:
    Mixer& mixer_;
    std::unique_ptr<WavWriter> sink_;
    std::vector<float> buffer_;
    double seconds_ = 0.0;
    std::uint64_t framesMixed_ = 0;
};

}  // namespace engine
