// A named piece of sound held in memory: 48 kHz interleaved stereo float samples.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // An odd sample count is padded with one silent sample so frames stay whole.
    AudioClip(std::string name, std::vector<float> interleavedStereo);

    const std::string& Name() const { return name_; }
    // Seconds of sound.
    double Length() const { return static_cast<double>(Frames()) / kSampleRate; }
    std::size_t Frames() const { return samples_.size() / kChannels; }
    const float* Data() const { return samples_.data(); }
    const std::vector<float>& Samples() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
};

// Clips are shared between the game's fields and the voices the mixer is playing.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
