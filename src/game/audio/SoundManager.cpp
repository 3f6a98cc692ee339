#include "game/audio/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/core/Instances.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "game/state/GameUtils.h"

using engine::Prefs;

SoundManager* SoundManager::Instance() { return engine::FindOrAdoptInstance<SoundManager>(); }

void SoundManager::Awake() {
    if (engine::ClaimInstance(this)) {
        engine::DontDestroyOnLoad(Owner());
    } else {
        engine::Destroy(Owner());
    }
}

void SoundManager::Start() {
    // A duplicate is removed at the end of this frame; it must not touch the volume or restart
    // the music of the one that stays.
    if (engine::FindInstance<SoundManager>() != this) return;
    CheckSoundStatus();
}

void SoundManager::CheckSoundStatus() {
    if (GetSoundStatus() == 1) {
        IsSoundOn = true;
        engine::Audio::SetMasterVolume(1.0f);
        PlayBgMusic(GetMusicTypeStatus());
    } else {
        IsSoundOn = false;
        engine::Audio::SetMasterVolume(0.0f);
    }
}

void SoundManager::PlayBgMusic(int MusicType) {
    StopAllSequences();
    if (MusicType != 0) {
        StartSequence(PlayClipRandom());
    } else {
        StartSequence(PlayClipOneByOne());
    }
}

engine::Co SoundManager::PlayAndWait(engine::AudioClipPtr clip) {
    if (backgroundLoop && clip) {
        backgroundLoop->SetClip(clip);
        backgroundLoop->Play();
    }
    if (clip && clip->Length() > 0.0) {
        co_await engine::WaitSeconds{static_cast<float>(clip->Length())};
    } else {
        // A missing or empty clip still takes a frame, so a list of them cannot spin.
        co_await engine::NextFrame{};
    }
}

engine::Co SoundManager::PlayClipOneByOne() {
    CurrentClipNumber = 0;
    while (CurrentClipNumber < static_cast<int32_t>(KVRClips.size())) {
        co_await PlayAndWait(KVRClips[CurrentClipNumber]);
        // Wraps after the last clip, so every clip plays in turn and a one-clip list repeats.
        // Measured against the list as it is now: one emptied meanwhile ends the music.
        if (++CurrentClipNumber >= static_cast<int32_t>(KVRClips.size())) CurrentClipNumber = 0;
    }
}

engine::Co SoundManager::PlayClipRandom() {
    for (;;) {
        const int32_t count = static_cast<int32_t>(KVRClips.size());
        CurrentClipNumber = engine::Random::Range(0, count);
        if (CurrentClipNumber >= count) co_return;
        co_await PlayAndWait(KVRClips[CurrentClipNumber]);
    }
}

void SoundManager::PlayButtonClickSound() {
    if (!buttonClick) return;
    if (auto* source = Owner()->GetComponent<engine::AudioSource>())
        source->PlayOneShot(buttonClick);
}

void SoundManager::PlayDoorSound() {
    if (!DoorClip) return;
    if (auto* source = Owner()->GetComponent<engine::AudioSource>()) source->PlayOneShot(DoorClip);
}

void SoundManager::PlayReverseBeep() {
    if (BeepSound) BeepSound->Play();
}

void SoundManager::StopReverseBeep() {
    if (BeepSound) BeepSound->Stop();
}

void SoundManager::UpdateSoundStatus(int value) {
    Prefs::SetInt(GameUtils::GAME_SOUND, value);
    engine::Audio::SetMasterVolume(static_cast<float>(value));
    Prefs::Save();
}

void SoundManager::UpdateMusicTypeStatus(int value) {
    Prefs::SetInt(GameUtils::GAME_MUSIC, value);
    PlayBgMusic(value);
    Prefs::Save();
}

int SoundManager::GetSoundStatus() { return Prefs::GetInt(GameUtils::GAME_SOUND, 1); }

int SoundManager::GetMusicTypeStatus() { return Prefs::GetInt(GameUtils::GAME_MUSIC, 0); }
