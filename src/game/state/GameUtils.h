// Preference key names of the game state.
#pragma once

// Names entries in the preferences; the IsLocked and IsCompleted strings are suffixes that
// GameManager puts after an item's name, not whole keys.
class GameUtils {
  public:
    GameUtils() = delete;

    static constexpr const char* CONTROL_TYPE = "ControlType";
    static constexpr const char* CONTROL_SIDE = "ControlSide";
    static constexpr const char* TAG_GRAPHICS = "Graphics";
    static constexpr const char* TAG_TRAFFIC = "Traffic";
    static constexpr const char* TAG_MAP = "MiniMap";
    static constexpr const char* TAG_ARROW = "Arrow";
    static constexpr const char* TAG_IS_COMPLETED = "IsCompleted";
    static constexpr const char* GAME_SOUND = "GameSound";
    static constexpr const char* GAME_MUSIC = "GameMusic";
    // Saved balances sit under this exact spelling; with another, SetVehiclesStatus would find no
    // entry and start from 0.
    static constexpr const char* TAG_CURRENCY = "Curreny";
    static constexpr const char* SELECTED_VEHICLE = "SelectedVehicle";
    static constexpr const char* SELECTED_LEVEL = "SelectedLevel";
    static constexpr const char* TAG_IS_LOCKED = "IsLocked";
};
