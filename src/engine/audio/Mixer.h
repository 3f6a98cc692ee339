// Mixes the playing voices into an interleaved stereo buffer. The main thread starts, stops and
// changes voices; the output device (possibly on its own thread) pulls the mix with Mix().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = std::uint64_t;

class Mixer {
  public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Main thread. A voice plays its clip from startSeconds; a looping voice never ends by
    // itself. Ids are never reused, so an old id simply reads as not playing.
    VoiceId Play(AudioClipPtr clip, float volume, bool loop, double startSeconds = 0.0);
    void Stop(VoiceId id);
    void StopAll();
    void SetVolume(VoiceId id, float volume);
    void SetLoop(VoiceId id, bool loop);
    void Seek(VoiceId id, double seconds);
    // True from Play() until Stop() or until the device has mixed the clip's last frame.
    bool IsPlaying(VoiceId id) const;
    // Seconds into the clip as of the last mix (0 for a voice not playing).
    double Position(VoiceId id) const;
    std::size_t PlayingCount() const;

    // Scales the whole mix; safe from any thread.
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    // The player's listening level, applied with the master volume (which stays the on/off).
    void SetOutputVolume(float volume);
    float OutputVolume() const;

    // Output side: overwrites out with `frames` frames (2 * frames floats) of the mix.
    void Mix(float* out, std::size_t frames);
    // Whether an output will mix (hear or record) the voices. When not, a clip that is made on
    // first use is not made by Play; only Advance may then be called.
    void SetHeard(bool heard);

    // Output side: moves every voice on by `frames` as Mix would, without making the sound
    // (for an output that nobody hears or records).
    void Advance(std::size_t frames);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
