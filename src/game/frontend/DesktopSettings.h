// The settings the desktop adds to the settings panel, each beside the original it belongs to:
// a listening level next to the sound on/off, pinned touch controls next to the control type,
// full screen and vsync next to the graphics quality, and a page that lists the keys. Each is
// stored under its own key at once; the original settings keep theirs.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class DesktopSettings : public engine::Component {
  public:
    // Scene set-up.
    engine::Ref<engine::Slider> SoundVolumeSlider;  // 0..100
    engine::Ref<engine::SceneObject> TouchControlsPinnedTick, FullScreenTick, VsyncTick;
    engine::Ref<engine::SceneObject> SettingsMainButtonsPanel, KeysPanel;
    engine::Ref<engine::Text> KeysText;

    void OnSoundVolumeChange();
    void SetTouchControlsPinned();
    void SetFullScreen();
    void SetVsync();
    void OnKeysClick();
    void OnKeysBackClick();

    void Start() override;
    // F11 switches the window outside the panel; the tick follows it.
    void Update() override;

  private:
    void ShowTicks();
};
