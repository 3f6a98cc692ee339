// Audio source: voices on the world's mixer.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/math/SameBits.h"

namespace engine {

// Null without a current world; callers then start and stop nothing, and the voice ids they hold
// stay as they are.
Mixer* AudioSource::FindMixer() const {
    if (!World::HasCurrent()) return nullptr;
    return &AudioSystem::Current().GetMixer();
}

void AudioSource::Prune() {
    if (oneShots_.empty()) return;
    Mixer* mixer = FindMixer();
    if (!mixer) return;
    std::erase_if(oneShots_, [&](const auto& shot) { return !mixer->IsPlaying(shot.first); });
}

void AudioSource::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Each voice was given this volume (times its scale) when it started or last changed: the
    // same volume again, as a source set every frame mostly gets, has nothing to send.
    if (voicesAtVolume_ && SameBits(volume, volume_)) return;
    volume_ = volume;
    // With no voices only the number is stored; Play and PlayOneShot read volume_ when they start
    // one.
    if (!voice_ && oneShots_.empty()) return;
    Mixer* mixer = FindMixer();
    // Without a mixer the voices missed this change, so the flag goes false and setting the same
    // volume again will send it.
    voicesAtVolume_ = mixer != nullptr;
    if (!mixer) return;
    if (voice_) mixer->SetVolume(voice_, volume_);
    Prune();
    // A one-shot started at scale 0.4 goes to 0.2 when the volume becomes 0.5.
    for (const auto& [id, scale] : oneShots_) mixer->SetVolume(id, volume_ * scale);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (Mixer* mixer = FindMixer(); mixer && voice_) mixer->SetLoop(voice_, loop_);
}

void AudioSource::Play() {
    if (!clip_ || !IsActiveAndEnabled()) return;
    Mixer* mixer = FindMixer();
    if (!mixer) return;
    // Playing again replaces the main voice, while running one-shots carry on.
    if (voice_) mixer->Stop(voice_);
    voice_ = mixer->Play(clip_, volume_, loop_);
}

void AudioSource::Stop() {
    if (!voice_ && oneShots_.empty()) return;
    Mixer* mixer = FindMixer();
    if (!mixer) return;
    if (voice_) mixer->Stop(voice_);
    voice_ = 0;
    for (const auto& shot : oneShots_) mixer->Stop(shot.first);
    oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!clip || !IsActiveAndEnabled()) return;
    Mixer* mixer = FindMixer();
    if (!mixer) return;
    // Drops finished shots before adding one, so the list does not grow with each sound played.
    Prune();
    volumeScale = std::max(0.0f, volumeScale);
    VoiceId id = mixer->Play(std::move(clip), volume_ * volumeScale, false);
    oneShots_.emplace_back(id, volumeScale);
}

// Only the main voice counts here. voice_ keeps its id after the clip has ended, so the mixer has
// to be asked.
bool AudioSource::IsPlaying() const {
    if (!voice_) return false;
    Mixer* mixer = FindMixer();
    return mixer && mixer->IsPlaying(voice_);
}

double AudioSource::Time() const {
    if (!voice_) return 0.0;
    Mixer* mixer = FindMixer();
    return mixer ? mixer->Position(voice_) : 0.0;
}

int AudioSource::OneShotsPlaying() const {
    if (oneShots_.empty()) return 0;
    Mixer* mixer = FindMixer();
    if (!mixer) return 0;
    return static_cast<int>(std::count_if(oneShots_.begin(), oneShots_.end(), [&](const auto& s) {
        return mixer->IsPlaying(s.first);
    }));
}

// Cuts one-shots as well as the main voice, in line with Play and PlayOneShot, which start nothing
// on a disabled source.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
