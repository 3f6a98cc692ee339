#include "scenes/SoundSetup.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/audio/GameSounds.h"
#include "game/audio/SoundManager.h"

namespace scenes {

SoundManager* AddSoundManager(engine::SceneObject* parent) {
    // The menus' sounds only: the driving ones are made when the first drive sets up.
    const GameSounds& sounds = GameSounds::Menu();
    engine::SceneObject* root = engine::SceneObject::Create("SoundManager", parent);
    // First on the object, so the clicks and doors play here at full volume, apart from the
    // music, whose volume the screens turn down.
    root->AddComponent<engine::AudioSource>();

    auto* music = engine::SceneObject::Create("Music", root)->AddComponent<engine::AudioSource>();
    // Looping keeps the music going while game time stands still (pause and level-end panels):
    // the playlist only moves on in game time. The tracks loop without a seam.
    music->SetLoop(true);

    auto* beep =
        engine::SceneObject::Create("ReverseBeep", root)->AddComponent<engine::AudioSource>();
    beep->SetClip(sounds.ReverseBeep);
    beep->SetLoop(true);

    auto* manager = root->AddComponent<SoundManager>();
    manager->backgroundLoop = music;
    manager->BeepSound = beep;
    manager->buttonClick = sounds.ButtonClick;
    manager->DoorClip = sounds.Door;
    manager->KVRClips = sounds.Music;
    return manager;
}

}  // namespace scenes
