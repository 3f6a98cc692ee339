// The game's master volume: scales everything the current world plays.
#pragma once

namespace engine {

class Audio {
  public:
    static float MasterVolume();
    // Clamped to [0, 1]; 0 silences the game.
    static void SetMasterVolume(float volume);
    // The listening level the player sets, heard through the master volume; clamped to [0, 1].
    static float OutputVolume();
    static void SetOutputVolume(float volume);
};

}  // namespace engine
