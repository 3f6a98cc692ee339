// Preference keys of the settings the desktop adds; their own prefix keeps them apart from the
// store's original keys, which keep their meaning.
#pragma once

class DesktopPrefs {
  public:
    DesktopPrefs() = delete;

    // 0..100, default 100: the listening level under the sound on/off.
    static constexpr const char* SOUND_VOLUME = "Desktop.SoundVolume";
    static constexpr int DEFAULT_SOUND_VOLUME = 100;
    // 1: the touch controls stay drawn whatever device is in use; default 0.
    static constexpr const char* TOUCH_CONTROLS_PINNED = "Desktop.TouchControlsPinned";
};
