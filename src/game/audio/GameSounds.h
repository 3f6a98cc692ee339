// The game's sounds, made by code on first use and kept for the whole run: the button click,
// the bus door, the looping reverse beep, three horns, the driving sounds (engine layers, tyres,
// a collision thud) and the background-music playlist.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"

class GameSounds {
  public:
    engine::AudioClipPtr ButtonClick;
    engine::AudioClipPtr Door;
    engine::AudioClipPtr ReverseBeep;  // one beep and its pause; made to loop
    std::vector<engine::AudioClipPtr> Horns;
    // The engine at rising speeds, a second each and made to loop; played together, their
    // volumes cross-fade so the pitch follows the engine.
    std::vector<engine::AudioClipPtr> EngineLayers;
    std::vector<double> EngineLayerHz;  // each layer's firing frequency
    engine::AudioClipPtr TyreSlide;     // a second of tyre squeal, made to loop
    engine::AudioClipPtr Thud;          // one knock of a collision
    std::vector<engine::AudioClipPtr> Music;

    // Made once, on the first call; thread-safe. The game uses these.
    static const GameSounds& Get();
    // Only the sounds of the menus (click, door, reverse beep, music; the rest empty), the same
    // clips Get() holds: start-up needs these, and the driving sounds wait for the first drive.
    static const GameSounds& Menu();
    // A fresh set, made now (to measure the making).
    static GameSounds Make();

  private:
    enum class Part { Menu, All, Fresh };
    explicit GameSounds(Part part);
    void MakeMenu();
    void MakeDriving();
};
