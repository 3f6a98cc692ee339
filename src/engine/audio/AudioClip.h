// A named piece of sound held in memory: 48 kHz interleaved stereo, kept as 16-bit samples (half
// the memory of floats, and the output is 16-bit anyway). A long track is made on first use, so a
// track that never plays costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
  public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    // An odd sample count is padded with one silent sample so frames stay whole.
    AudioClip(std::string name, std::vector<float> interleavedStereo);
    // `frames` frames made by `make` on the first call that needs the sound (Prepare, Pcm,
    // Samples), and kept as 16-bit. Its length is known before.
    AudioClip(std::string name, std::size_t frames, std::function<std::vector<float>()> make);

    const std::string& Name() const { return name_; }
    // Seconds of sound.
    double Length() const { return static_cast<double>(Frames()) / kSampleRate; }
    std::size_t Frames() const { return frames_; }
    // The samples (null for an empty clip). A 16-bit sample times Scale() is its level as a
    // float.
    const std::int16_t* Pcm() const;
    float Scale() const { return scale_; }
    // A float copy, for checks and tools.
    std::vector<float> Samples() const;
    // Makes a deferred clip now; cheap once made. Called where a clip starts to play, so the
    // output thread never makes one.
    void Prepare() const;
    bool Made() const { return made_; }

  private:
    void Store16(std::vector<float> interleavedStereo) const;

    std::string name_;
    std::size_t frames_ = 0;
    mutable std::function<std::vector<float>()> make_;  // let go of once made
    mutable std::once_flag once_;
    mutable bool made_ = false;
    mutable std::vector<std::int16_t> pcm_;
    mutable float scale_ = 1.0f / 32767.0f;
};

// Clips are shared between the game's fields and the voices the mixer is playing.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
