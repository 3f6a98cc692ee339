/*
 * Connects the panel's controls to the sound manager, the window and the stored preferences. The
 * ticks hold no state of their own: ShowTicks reads the real values again after each toggle and on
 * every Update, so a change made elsewhere shows too. Scene references may be empty and are tested
 * before use.
 */
#include "game/frontend/DesktopSettings.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/store/Prefs.h"
#include "game/audio/SoundManager.h"
#include "game/play/KeyBindings.h"
#include "game/state/DesktopPrefs.h"

namespace {

void Click() {
    if (SoundManager* s = SoundManager::Instance()) s->PlayButtonClickSound();
}

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

bool Pinned() { return engine::Prefs::GetInt(DesktopPrefs::TOUCH_CONTROLS_PINNED, 0) == 1; }

}  // namespace

void DesktopSettings::Start() {
    if (KeysText) KeysText->text = KeyBindings::HelpText();
    if (SoundVolumeSlider) {
        // The live level comes first; the stored one stands in when there is no sound manager.
        const int level = SoundManager::Instance()
                              ? SoundManager::Instance()->GetSoundVolume()
                              : engine::Prefs::GetInt(DesktopPrefs::SOUND_VOLUME,
                                                      DesktopPrefs::DEFAULT_SOUND_VOLUME);
        // Filling in the slider is not a change by the player, so it must not set off the change
        // handler.
        SoundVolumeSlider->SetValueWithoutNotify(static_cast<float>(level));
    }
    ShowTicks();
}

void DesktopSettings::Update() { ShowTicks(); }

void DesktopSettings::ShowTicks() {
    Show(TouchControlsPinnedTick, Pinned());
    Show(FullScreenTick, engine::Application::FullScreen());
    Show(VsyncTick, engine::Application::Vsync());
}

// No click: the slider is dragged, as the camera distance is.
void DesktopSettings::OnSoundVolumeChange() {
    if (!SoundVolumeSlider) return;
    // Rounds to the nearest whole level: 49.6 gives 50, where a plain cast would give 49.
    const int level = static_cast<int>(std::lround(SoundVolumeSlider->Value()));
    if (SoundManager* s = SoundManager::Instance()) s->UpdateSoundVolume(level);
}

void DesktopSettings::SetTouchControlsPinned() {
    // Reads the stored value and writes its opposite, so a missing entry counts as off and becomes
    // 1.
    engine::Prefs::SetInt(DesktopPrefs::TOUCH_CONTROLS_PINNED, Pinned() ? 0 : 1);
    engine::Prefs::Save();
    ShowTicks();
    Click();
}

void DesktopSettings::SetFullScreen() {
    engine::Application::SetFullScreen(!engine::Application::FullScreen());
    ShowTicks();
    Click();
}

void DesktopSettings::SetVsync() {
    engine::Application::SetVsync(!engine::Application::Vsync());
    ShowTicks();
    Click();
}

void DesktopSettings::OnKeysClick() {
    // The two panels swap places; OnKeysBackClick does the reverse.
    Show(SettingsMainButtonsPanel, false);
    Show(KeysPanel, true);
    Click();
}

void DesktopSettings::OnKeysBackClick() {
    Show(KeysPanel, false);
    Show(SettingsMainButtonsPanel, true);
    Click();
}
