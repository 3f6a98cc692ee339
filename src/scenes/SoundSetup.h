// Builds the sound manager with its audio sources and the game's code-made clips.
#pragma once

namespace engine {
class SceneObject;
}

class SoundManager;

namespace scenes {

// Creates "SoundManager" under `parent` (null: a root of the scene being built). Its first audio
// source plays the clicks and doors; children "Music" and "ReverseBeep" hold the music and beep
// sources. The manager keeps its root alive across scene loads, so a parent goes along with it.
SoundManager* AddSoundManager(engine::SceneObject* parent);

}  // namespace scenes
