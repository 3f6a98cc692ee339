// Master volume facade over the current world's mixer.
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

// The mixer is looked up on each call and not kept, so these functions act on whichever
// AudioSystem is current at that moment.
float Audio::MasterVolume() { return AudioSystem::Current().GetMixer().MasterVolume(); }

void Audio::SetMasterVolume(float volume) {
    AudioSystem::Current().GetMixer().SetMasterVolume(volume);
}

float Audio::OutputVolume() { return AudioSystem::Current().GetMixer().OutputVolume(); }

void Audio::SetOutputVolume(float volume) {
    AudioSystem::Current().GetMixer().SetOutputVolume(volume);
}

}  // namespace engine
