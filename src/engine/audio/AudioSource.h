// A component that plays sound: its own clip (played, stopped, looped) and any number of
// one-shot clips mixed over it. Its volume scales both. Disabling it silences it.
#pragma once

#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
  public:
    const AudioClipPtr& Clip() const { return clip_; }
    // Takes effect at the next Play(); what plays now keeps playing.
    void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
    float Volume() const { return volume_; }
    // Clamped to [0, 1]; applies at once to the clip and the one-shots playing.
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);

    // Plays the clip from its start, replacing the play of it still running. Nothing without a
    // clip or while the source is disabled.
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Plays `clip` once over whatever plays, at `volumeScale` times the source's volume.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

    // The clip (not the one-shots) is playing.
    bool IsPlaying() const;
    // Seconds into the clip playing, 0 when none is.
    double Time() const;
    int OneShotsPlaying() const;

    void OnDisable() override;

  private:
    Mixer* FindMixer() const;
    void Prune();

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    VoiceId voice_ = 0;
    bool voicesAtVolume_ = true;  // false while a change of volume found no mixer to reach
    std::vector<std::pair<VoiceId, float>> oneShots_;  // voice and its volume scale
};

}  // namespace engine
