// The single, persistent owner of the game's audio choices: sound on or off (the master
// volume), the background-music mode and playlist, the click and door sounds and the reverse
// beep. It sits in a scene's set-up and survives every later scene load.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Sequence.h"

class SoundManager : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> backgroundLoop;
    engine::Ref<engine::AudioSource> BeepSound;
    engine::AudioClipPtr buttonClick;
    engine::AudioClipPtr DoorClip;
    std::vector<engine::AudioClipPtr> KVRClips;
    bool IsSoundOn = false;
    int32_t CurrentClipNumber = 0;

    // The registered sound manager; finds one in the loaded scenes when none is registered yet,
    // never makes one. Null when no loaded scene holds one.
    static SoundManager* Instance();

    void PlayBgMusic(int MusicType);
    void PlayButtonClickSound();
    void PlayDoorSound();
    void PlayReverseBeep();
    void StopReverseBeep();
    void UpdateSoundStatus(int value);
    void UpdateMusicTypeStatus(int value);
    int GetSoundStatus();
    int GetMusicTypeStatus();

    void Awake() override;
    void Start() override;

  private:
    void CheckSoundStatus();
    engine::Co PlayClipOneByOne();
    engine::Co PlayClipRandom();
    // Puts a clip on the music source, plays it and waits its length in game time.
    engine::Co PlayAndWait(engine::AudioClipPtr clip);
};
