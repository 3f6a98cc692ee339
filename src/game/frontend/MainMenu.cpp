/*
 * Runs the menu scene, from the showroom and level choice to settings, coins and the launch of the
 * game scene. Awake loads the stored choices and settings from the managers, after which button
 * handlers switch panels and sequences carry the waits for countdowns and ads. The selected
 * indices kept here and the item pointers kept in the game manager describe the same choice and
 * must be changed together. Code that asks for a rewarded ad first writes the reward's name into
 * the ad manager, and separate methods hand the reward out.
 */
#include "game/frontend/MainMenu.h"

#include <cmath>
#include <initializer_list>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardReceivers.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/audio/SoundManager.h"
#include "game/promo/CPInterstitialAd.h"
#include "game/state/GameManager.h"
#include "packages/vehicle/MobileControls.h"
#include "sdk/ads/AdNetwork.h"

using engine::Ref;
using engine::SceneObject;

namespace {

// The spelling is part of the stored key: changing it here would read another entry, and the coin
// label would fall back to 0.
constexpr const char* kCurrency = "Curreny";
constexpr const char* kAdRemoved = "IsAdRemoved";
constexpr const char* kCameraFar = "CameraFar";
constexpr int kCameraFarDefault = 250;
constexpr int kFreeCoins = 300;

// An unset reference is skipped, so a handler still does the rest of its work when the scene lacks
// one of its objects.
void SetShown(const Ref<SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// An unset reference counts as hidden, which also ends the count-downs that run only while their
// panel is shown.
bool IsShown(const Ref<SceneObject>& object) { return object && object->Shown(); }

void SetText(const Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

void Click() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonClickSound();
}

// Ads are shown unless the store says they were removed; the ad manager reads it the same way.
bool AdsShown() { return engine::Prefs::GetString(kAdRemoved, "No") == "No"; }

std::string StoredCash() { return std::to_string(engine::Prefs::GetInt(kCurrency, 0)); }

// Lights the glow of the chosen value among a setting's glows and puts out the others.
void Highlight(std::initializer_list<const Ref<SceneObject>*> glows, size_t chosen) {
    // The position in the list is the value it stands for: with {off, on} and chosen 1, off is
    // hidden and on is shown. Callers must therefore list the glows in the order of the stored
    // numbers.
    size_t i = 0;
    for (const Ref<SceneObject>* glow : glows) SetShown(*glow, i++ == chosen);
}

// A stored index the catalogue cannot hold (a store edited by hand) falls back to the first
// item rather than reading past the catalogue.
int32_t CheckedIndex(int32_t index, size_t count, const char* key) {
    if (index >= 0 && static_cast<size_t>(index) < count) return index;
    engine::Log::Warn(std::string("stored ") + key + " " + std::to_string(index) +
                      " is outside the catalogue of " + std::to_string(count) +
                      "; the menu shows the first one");
    // For an empty catalogue 0 is out of range as well; At then turns it into null.
    return 0;
}

// The result points into the vector itself, so clearing IsLocked through it changes the catalogue
// entry. It stays valid only as long as the vector does not reallocate.
template <class Item>
Item* At(std::vector<Item>& items, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[index] : nullptr;
}

// The scene's list of objects can be shorter than the catalogue, so it has its own range check;
// callers skip a null object.
SceneObject* ObjectAt(const std::vector<Ref<SceneObject>>& objects, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < objects.size() ? objects[index].Get()
                                                                     : nullptr;
}

}  // namespace

// Steps with wrap-around: of 5 items, 4 + 1 gives 0 and 0 - 1 gives 4. A step that overshoots
// lands on the end item instead of carrying the remainder, which suits the arrows' steps of one.
// With a count of 0 a step back gives -1, which At and ObjectAt turn into null.
int32_t MainMenu::StepIndex(int32_t index, int value, int32_t count) {
    int32_t next = index + value;
    if (next >= count)
        next = 0;
    else if (next < 0)
        next = count - 1;
    return next;
}

// Translates the stored control type by name, so the stored numbers need not follow the order of
// the enum. The -1 for an unknown type tells callers to leave the mode and the glows as they are.
int MainMenu::MobileControlModeFor(int controlType) {
    switch (controlType) {
        case 0:
            return static_cast<int>(pkg::MobileControlMode::TouchButtons);
        case 1:
            return static_cast<int>(pkg::MobileControlMode::SteeringWheel);
        case 2:
            return static_cast<int>(pkg::MobileControlMode::Tilt);
        default:
            return -1;
    }
}

// The market scheme is handled by the store app on Android and takes the application's identifier
// as the page to open.
std::string MainMenu::StorePageLink() {
    return "market://details?id=" + engine::Application::Identifier();
}

// ---- creation, coins, main panel ----

void MainMenu::Awake() {
    engine::Time::SetTimeScale(1);
    engine::SetInstance(this);
    RewardReceivers::SetMenu(this);
    AdsManager::Instance()->HideBigBanner();
    ShowRandomBuilings();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The locks are reloaded before the stand is filled as well as after: a bus lent in the
    // last visit must not come back unlocked and become the stored selection.
    gm->SetVehiclesStatus();
    SetData();
    SetDefaultSettings();
    gm->SetVehiclesStatus();
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->StopReverseBeep();
        if (sound->backgroundLoop) sound->backgroundLoop->SetVolume(0.6f);
    }
    // Both flags are requests for a single visit and are lowered once served, or the next menu
    // would act on them again. If both are raised, only the home one is served in this visit. The
    // next-button route skips the main panel and opens on vehicle selection.
    if (gm->IsHomeButtonClick) {
        gm->IsHomeButtonClick = false;
        StartSequence(ShowRewardedInterstitialPopup());
        StartSequence(ShowCrossPromotionAfterOffer());
    } else if (gm->IsNextButtonClick) {
        gm->IsNextButtonClick = false;
        SetShown(MainMenuPanel, false);
        SetShown(VehicleSelectionPanel, true);
        StartSequence(ShowRewardedInterstitialPopup());
    }
}

void MainMenu::ShowRandomBuilings() {
    if (PakistanBuildings.empty()) return;
    // The pick is used directly as an index, so this counts on Range leaving out its upper end: of
    // 4 buildings, 0 to 3.
    const int pick = engine::Random::Range(0, static_cast<int>(PakistanBuildings.size()));
    SetShown(PakistanBuildings[static_cast<size_t>(pick)], true);
}

void MainMenu::SetData() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    SelectedVehicleIndex = gm->SelectedVehicleIndex;
    SelectedLevelIndex = gm->SelectedLevelIndex;
    SetText(TotalCash, StoredCash());
    // The indices are checked before anything uses them, so the pointers set below are null only
    // when a catalogue is empty.
    SelectedVehicleIndex =
        CheckedIndex(SelectedVehicleIndex, gm->VehiclesDataList.size(), "SelectedVehicle");
    SelectedLevelIndex =
        CheckedIndex(SelectedLevelIndex, gm->LevelsDataList.size(), "SelectedLevel");
    gm->SelectedVehicle = At(gm->VehiclesDataList, SelectedVehicleIndex);
    gm->SelectedLevel = At(gm->LevelsDataList, SelectedLevelIndex);
    // ShowVehicleOnStand turns on one stand and hides none, so a stand left active in the scene
    // would otherwise show next to the selected one.
    for (const Ref<SceneObject>& stand : Vehicles) SetShown(stand, false);
    ShowVehicleOnStand();
}

// Rebuilds the coin label only after the manager has flagged a change. Lowering the flag here
// makes the menu its consumer; another reader would have to look before this runs.
void MainMenu::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->IsCurrencyUpdated) return;
    SetText(TotalCash, StoredCash());
    gm->IsCurrencyUpdated = false;
}

void MainMenu::OnMainMenuPlayClick() {
    SetShown(MainMenuPanel, false);
    StartSequence(ShowAdOnPlay());
    Click();
}

// The main panel is already hidden when this starts, so during the ad neither panel is up. Vehicle
// selection appears only once MoveOnAfterAd turns true, or at once when ads are removed.
engine::Co MainMenu::ShowAdOnPlay() {
    if (AdsShown()) {
        AdsManager::Instance()->ShowInterstitial();
        co_await engine::WaitUntil{[] { return AdsManager::Instance()->MoveOnAfterAd(); }};
    }
    SetShown(VehicleSelectionPanel, true);
}

// The number tells which panel the back button belongs to: 0 vehicle selection, 1 levels, 2 a
// settings page, 3 the shop, 4 the settings themselves. Another number only clicks.
void MainMenu::OnBackClick(int b) {
    switch (b) {
        case 0:
            SetShown(VehicleSelectionPanel, false);
            SetShown(MainMenuPanel, true);
            break;
        case 1:
            SetShown(VehicleSelectionPanel, true);
            SetShown(LevelsPanel, false);
            break;
        case 2:
            // One back button number serves all the settings pages, so the page that is open is
            // looked up and swapped for the settings' main buttons.
            for (const Ref<SceneObject>* page : {&SoundPanel, &ControlsPanel, &GraphicsPanel}) {
                if (IsShown(*page)) {
                    SetShown(*page, false);
                    SetShown(SettingsMainButtonsPanel, true);
                }
            }
            if (IsShown(OptimizationPanel)) {
                SetShown(OptimizationPanel, false);
                SetShown(SettingsMainButtonsPanel, true);
            }
            break;
        case 3:
            SetShown(ShopPanel, false);
            break;
        case 4:
            SetShown(SettingsPanel, false);
            // Takes down the banner that OnSettingsClick put up.
            AdsManager::Instance()->HideBigBanner();
            break;
        default:
            break;
    }
    Click();
}

// ---- exit, notifications, links ----

void MainMenu::OnExitButtonClick() {
    SetShown(ExitPanel, true);
    // A count-down left from a closing less than a second ago would run alongside the new one
    // and let Yes work early.
    StopSequence(exitWait_);
    exitWait_ = StartSequence(ExitWait());
    AdsManager::Instance()->ShowBigBanner();
    Click();
}

// Holds Yes back for five seconds: the label runs from "Yes 05" to "Yes 01", then becomes "Yes"
// and the button starts to work. The count is reset on entry, so a reopened panel waits the full
// time again.
engine::Co MainMenu::ExitWait() {
    if (YesButtonOnExit) YesButtonOnExit->SetInteractable(false);
    YesButtonInteractTime = 5;
    for (;;) {
        if (YesButtonInteractTime <= 0) {
            SetText(TimerOnYesButton, "Yes");
            if (YesButtonOnExit) YesButtonOnExit->SetInteractable(true);
            co_return;
        }
        // Ends the count-down if the panel was closed while time was left. The panel must
        // therefore be shown before the sequence starts, as OnExitButtonClick does.
        if (!IsShown(ExitPanel)) co_return;
        // The zero is fixed text in front of a single digit; a start value of 10 would read "Yes
        // 010".
        SetText(TimerOnYesButton, "Yes 0" + std::to_string(YesButtonInteractTime));
        YesButtonInteractTime -= 1;
        co_await engine::WaitSeconds{1};
    }
}

void MainMenu::OnExitYesNoButtonClick(const std::string& e) {
    if (e == "No") {
        SetShown(ExitPanel, false);
        AdsManager::Instance()->HideBigBanner();
    } else if (e == "Yes") {
        engine::Application::Quit();
    }
    Click();
}

// The message and the panel around it are shown together and taken down together two seconds
// later. A null message still brings up the panel.
void MainMenu::ShowNotification(SceneObject* msg) {
    SetShown(PopupPanel, true);
    if (msg) msg->SetActive(true);
    Invoke("HideNotifications", 2, [this] { HideNotifications(); });
}

// Hides all the messages without tracking which one is up, so a new message has to be added to
// this list or it will stay on screen.
void MainMenu::HideNotifications() {
    for (const Ref<SceneObject>* msg :
         {&CoinsPackOne, &CoinsPackTwo, &CoinsPackThree, &CoinsPackFour, &NewVehicleUnlocked,
          &TryNewVehicle, &AdsRemoved, &BestPack, &ValuePack, &MegaOffer, &EarnedCoins, &NoAd,
          &CannotProcessPurchasePopup, &PopupPanel}) {
        SetShown(*msg, false);
    }
}

void MainMenu::MoreGames() {
    Click();
    engine::Application::OpenUrl(MoreGamesLink);
}

void MainMenu::OnPrivacyClick() {
    Click();
    engine::Application::OpenUrl(PrivacyLink);
}

void MainMenu::RateUs() {
    Click();
    engine::Application::OpenUrl(StorePageLink());
}

// ---- showroom ----

void MainMenu::ShowVehicleOnStand() {
    if (SceneObject* stand = ObjectAt(Vehicles, SelectedVehicleIndex)) stand->SetActive(true);
    GameManager* gm = GameManager::Instance();
    const VehicleItem* vehicle = gm ? gm->SelectedVehicle : nullptr;
    if (!vehicle) return;
    if (SpeedFillBar) SpeedFillBar->SetFillAmount(vehicle->Power);
    if (BrakeFillBar) BrakeFillBar->SetFillAmount(vehicle->Suspension);
    if (GripFillBar) GripFillBar->SetFillAmount(vehicle->Brakes);
    // A locked vehicle can be looked at but not driven: its price takes the place of the play
    // button, and the manager's selected index is left alone.
    if (vehicle->IsLocked) {
        SetShown(PlayButtonOnVehicleSelection, false);
        SetShown(LockPanel, true);
        SetText(VehiclePriceText, std::to_string(vehicle->Price));
    } else {
        SetShown(PlayButtonOnVehicleSelection, true);
        SetShown(LockPanel, false);
        // Only an unlocked vehicle is passed on as the selection, so browsing past locked ones
        // keeps the last usable choice.
        gm->UpdateSelectedVehicleIndex(SelectedVehicleIndex);
    }
}

// Finds the stand by the current index, so it has to run before the index is stepped.
void MainMenu::HideVehicleOnStand() {
    if (SceneObject* stand = ObjectAt(Vehicles, SelectedVehicleIndex)) stand->SetActive(false);
}

void MainMenu::UpdateVehicleTruckIndex(int value) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    // The catalogue sets the range, not the list of stands; a vehicle without a stand can still be
    // selected and shows only its figures.
    const auto count = static_cast<int32_t>(gm->VehiclesDataList.size());
    SelectedVehicleIndex = StepIndex(SelectedVehicleIndex, value, count);
}

// The order matters: hiding needs the old index, the manager's pointer needs the new one, and
// ShowVehicleOnStand reads both the new index and the pointer.
void MainMenu::ArrowToVehicle(int step) {
    HideVehicleOnStand();
    UpdateVehicleTruckIndex(step);
    if (GameManager* gm = GameManager::Instance())
        gm->SelectedVehicle = At(gm->VehiclesDataList, SelectedVehicleIndex);
    ShowVehicleOnStand();
    Click();
}

void MainMenu::OnVehicleSelectionLeftArrowButtonClicked() { ArrowToVehicle(-1); }

void MainMenu::OnVehicleSelectionRightArrowButtonClicked() { ArrowToVehicle(1); }

void MainMenu::OnBuyVehicleButtonClicked() {
    Click();
    GameManager* gm = GameManager::Instance();
    const VehicleItem* vehicle = gm ? gm->SelectedVehicle : nullptr;
    // An unlocked vehicle is turned away here, so a second press cannot charge for it again.
    if (!vehicle || !vehicle->IsLocked) return;
    // A balance equal to the price is enough: 500 coins buy a vehicle for 500. With fewer, the
    // free coins panel opens instead.
    if (gm->Currency < vehicle->Price) {
        SetShown(FreeCoinsPanel, true);
        return;
    }
    UnlockVehicleWithCoins();
}

// Does not compare balance and price itself; the caller must have done so, as
// OnBuyVehicleButtonClicked does.
void MainMenu::UnlockVehicleWithCoins() {
    GameManager* gm = GameManager::Instance();
    VehicleItem* vehicle = gm ? gm->SelectedVehicle : nullptr;
    if (!vehicle) return;
    // The lock is cleared in the store for later visits and, further down, in the catalogue for
    // this one. Without the second, browsing away and back would show the vehicle as locked.
    engine::Prefs::SetInt(GameManager::LockKey(vehicle->Name), 0);
    // The change is passed as a signed amount, so a price of 500 goes in as -500.
    gm->UpdateCurrencyStatus(-vehicle->Price);
    SetText(TotalCash, StoredCash());
    vehicle->IsLocked = false;
    gm->UpdateSelectedVehicleIndex(SelectedVehicleIndex);
    SetShown(PlayButtonOnVehicleSelection, true);
    SetShown(LockPanel, false);
    ShowNotification(NewVehicleUnlocked.Get());
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->VehicleUnlockWithCoins(vehicle->Name);
}

void MainMenu::OnTryVehicleClick() {
    AdsManager* ads = AdsManager::Instance();
    // Set before the ad is asked for, as the same rewarded video call also serves the free coins
    // and only this text tells the two apart.
    ads->RewardedAdFor = "TryVehicle";
    ads->ShowRewardedVideoAd();
    Click();
}

// Unlocks whichever vehicle is selected when this is called, not the one that was selected when
// the ad was asked for. No coins are taken.
void MainMenu::UnlockVehicleWithAd() {
    GameManager* gm = GameManager::Instance();
    VehicleItem* vehicle = gm ? gm->SelectedVehicle : nullptr;
    if (!vehicle) return;
    // In memory only: the next menu reloads the stored lock.
    vehicle->IsLocked = false;
    SetShown(PlayButtonOnVehicleSelection, true);
    SetShown(LockPanel, false);
    ShowNotification(TryNewVehicle.Get());
    if (AnalyticsManager* analytics = AnalyticsManager::Instance())
        analytics->VehicleTry(vehicle->Name);
}

// ---- level selection and launch ----

void MainMenu::OnVehicleSelectionPlayClick() {
    SetShown(VehicleSelectionPanel, false);
    SetShown(LevelsPanel, true);
    ShowLevel();
    Click();
}

// Shows the display of the current index and fills it from the manager's selected level, so both
// must already agree.
void MainMenu::ShowLevel() {
    SceneObject* display = ObjectAt(Levels, SelectedLevelIndex);
    if (display) display->SetActive(true);
    GameManager* gm = GameManager::Instance();
    const LevelItem* level = gm ? gm->SelectedLevel : nullptr;
    if (!level) return;
    // The display's parts are found by child name. Renaming "Description" or "Lock" in the scene
    // raises no error; the text or the padlock just stops being updated.
    SceneObject* description = display ? display->FindChild("Description") : nullptr;
    if (auto* text = description ? description->GetComponent<engine::Text>() : nullptr)
        text->text = level->Description;
    SceneObject* lock = display ? display->FindChild("Lock") : nullptr;
    if (level->IsLocked) {
        if (lock) lock->SetActive(true);
        SetShown(PlayButtonOnLevelSelection, false);
    } else {
        if (lock) lock->SetActive(false);
        SetShown(PlayButtonOnLevelSelection, true);
        // As with vehicles, a locked level can be viewed but does not become the manager's
        // selected index.
        gm->UpdateSelectedLevelIndex(SelectedLevelIndex);
    }
}

void MainMenu::HideLevel() {
    if (SceneObject* display = ObjectAt(Levels, SelectedLevelIndex)) display->SetActive(false);
}

void MainMenu::UpdatLevelIndex(int value) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    const auto count = static_cast<int32_t>(gm->LevelsDataList.size());
    SelectedLevelIndex = StepIndex(SelectedLevelIndex, value, count);
}

// Follows the same order as ArrowToVehicle, for the same reason.
void MainMenu::ArrowToLevel(int step) {
    HideLevel();
    UpdatLevelIndex(step);
    if (GameManager* gm = GameManager::Instance())
        gm->SelectedLevel = At(gm->LevelsDataList, SelectedLevelIndex);
    ShowLevel();
    Click();
}

void MainMenu::OnLevelSelectionLeftArrowButtonClicked() { ArrowToLevel(-1); }

void MainMenu::OnLevelSelectionRightArrowButtonClicked() { ArrowToLevel(1); }

void MainMenu::OnLevelSelectionPlayButtonClick() {
    Click();
    StartSequence(Loading());
}

// Without ads the scene loads after 2 seconds. With ads it takes 1 second, then as long as the ad
// manager holds things up, then 5 more.
engine::Co MainMenu::Loading() {
    SetShown(LoadingPanel, true);
    SetShown(LevelsPanel, false);
    if (AdsShown()) {
        co_await engine::WaitSeconds{1};
        AdsManager::Instance()->ShowBigBanner();
        AdsManager::Instance()->ShowInterstitial();
        co_await engine::WaitUntil{[] { return AdsManager::Instance()->MoveOnAfterAd(); }};
        co_await engine::WaitSeconds{3};
        co_await engine::WaitSeconds{2};
    } else {
        co_await engine::WaitSeconds{2};
    }
    // The scene is found by this name, so it must match the name the scene is registered under.
    engine::SceneManager::LoadScene("GamePlay");
}

// ---- settings ----

void MainMenu::OnSettingsClick() {
    Click();
    AdsManager::Instance()->ShowBigBanner();
    SetShown(SettingsPanel, true);
}

namespace {
// The way back is case 2 of OnBackClick, which knows the pages by name; a new page has to be added
// there too.
void OpenSettingsPage(const Ref<SceneObject>& mainPage, const Ref<SceneObject>& page) {
    SetShown(mainPage, false);
    SetShown(page, true);
    Click();
}
}  // namespace

void MainMenu::OnSoundClick() { OpenSettingsPage(SettingsMainButtonsPanel, SoundPanel); }
void MainMenu::OnControlsClick() { OpenSettingsPage(SettingsMainButtonsPanel, ControlsPanel); }
void MainMenu::OnGraphicsClick() { OpenSettingsPage(SettingsMainButtonsPanel, GraphicsPanel); }
void MainMenu::OnOptimizationClick() {
    OpenSettingsPage(SettingsMainButtonsPanel, OptimizationPanel);
}

// Brings the stored settings onto the screen and, for controls and quality, into effect, without
// writing anything back. A stored number outside the known values leaves its glows as the scene
// has them.
void MainMenu::SetDefaultSettings() {
    GameManager* gm = GameManager::Instance();
    if (SoundManager* sound = SoundManager::Instance()) {
        const int s = sound->GetSoundStatus();
        // The glows stand in the order of the stored values, 0 for off and 1 for on.
        if (s == 1 || s == 0) Highlight({&SoundOffGlow, &SoundOnGlow}, static_cast<size_t>(s));
        const int m = sound->GetMusicTypeStatus();
        if (m == 1 || m == 0) Highlight({&DefaultGlow, &RandomGlow}, static_cast<size_t>(m));
    }
    if (!gm) return;
    const int type = gm->GetControlType();
    if (const int mode = MobileControlModeFor(type); mode >= 0) {
        // The mode is set as well as shown, since the controls would otherwise not follow the
        // stored type until the player chose it again.
        pkg::MobileControls::SetMode(mode);
        Highlight({&TouchControlGlow, &SteeringControlGlow, &TiltControlGlow},
                  static_cast<size_t>(type));
    }
    const int side = gm->GetControlSide();
    if (side == 0 || side == 1) {
        Highlight({&LeftControlGlow, &RightControlGlow}, static_cast<size_t>(side));
        if (side == 1) engine::Log::Debug("RightControl");
    }
    const int quality = gm->GetGraphics();
    if (quality >= 0 && quality <= 2) {
        engine::Application::SetQualityLevel(quality);
        Highlight({&LowGlow, &MediumGlow, &HighGlow}, static_cast<size_t>(quality));
    }
    // Without notification: showing a stored value outside the slider's range must not store
    // the clamped one.
    if (CameraFarSlider)
        CameraFarSlider->SetValueWithoutNotify(
            static_cast<float>(engine::Prefs::GetInt(kCameraFar, kCameraFarDefault)));
    // Only a stored 1 shows the tick; any other number leaves it hidden.
    SetShown(TrafficTick, gm->GetTrafficStatus() == 1);
    SetShown(MapTick, gm->GetMiniMapStatus() == 1);
    SetShown(ArrowTick, gm->GetArrowStatus() == 1);
}

void MainMenu::SetSound(int s) {
    if (s == 1 || s == 0) {
        Highlight({&SoundOffGlow, &SoundOnGlow}, static_cast<size_t>(s));
        if (SoundManager* sound = SoundManager::Instance()) sound->UpdateSoundStatus(s);
    }
    // After the change: heard when sound comes on, silent when it goes off.
    Click();
}

void MainMenu::SetMusic(int m) {
    if (m == 1 || m == 0) {
        Highlight({&DefaultGlow, &RandomGlow}, static_cast<size_t>(m));
        if (SoundManager* sound = SoundManager::Instance()) sound->UpdateMusicTypeStatus(m);
    }
    Click();
}

// An unknown type changes neither the mode, the glows nor the stored value, but the button still
// clicks.
void MainMenu::SetControl(int c) {
    if (const int mode = MobileControlModeFor(c); mode >= 0) {
        pkg::MobileControls::SetMode(mode);
        Highlight({&TouchControlGlow, &SteeringControlGlow, &TiltControlGlow},
                  static_cast<size_t>(c));
        // Stores the type and not the mode it maps to, because SetDefaultSettings runs the stored
        // number through the same mapping again.
        if (GameManager* gm = GameManager::Instance()) gm->UpdateControlType(c);
    }
    Click();
}

void MainMenu::SetControlSide(int s) {
    if (s == 0 || s == 1) {
        Highlight({&LeftControlGlow, &RightControlGlow}, static_cast<size_t>(s));
        if (GameManager* gm = GameManager::Instance()) gm->UpdateControlSide(s);
    }
    Click();
}

// The level takes effect at once and is also handed to the manager, from which SetDefaultSettings
// reads it in the next menu.
void MainMenu::SetQuality(int q) {
    if (q >= 0 && q <= 2) {
        engine::Application::SetQualityLevel(q);
        Highlight({&LowGlow, &MediumGlow, &HighGlow}, static_cast<size_t>(q));
        if (GameManager* gm = GameManager::Instance()) gm->UpdateGraphicsSettings(q);
    }
    Click();
}

void MainMenu::OnCameraFarValueChange() {
    if (!CameraFarSlider) return;
    // Saved at once like every other setting, so that a kill after leaving the panel keeps it.
    engine::Prefs::SetInt(kCameraFar, static_cast<int>(std::floor(CameraFarSlider->Value())));
    engine::Prefs::Save();
}

// Flips a 0/1 setting through the manager's getter and setter, given as member pointers so that
// traffic, map and arrow share one body.
void MainMenu::ToggleSetting(int (GameManager::*get)(), void (GameManager::*set)(int),
                             const Ref<SceneObject>& tick) {
    GameManager* gm = GameManager::Instance();
    // The -1 for a missing manager matches neither branch, which keeps the setter calls below from
    // using a null pointer. Other unexpected values are left unchanged in the same way.
    const int value = gm ? (gm->*get)() : -1;
    if (value == 0) {
        SetShown(tick, true);
        (gm->*set)(1);
    } else if (value == 1) {
        SetShown(tick, false);
        (gm->*set)(0);
    }
    Click();
}

void MainMenu::SetTraffic() {
    ToggleSetting(&GameManager::GetTrafficStatus, &GameManager::UpdateTrafficStatus, TrafficTick);
}

void MainMenu::SetMiniMap() {
    ToggleSetting(&GameManager::GetMiniMapStatus, &GameManager::UpdateMiniMapStatus, MapTick);
}

void MainMenu::SetArrow() {
    ToggleSetting(&GameManager::GetArrowStatus, &GameManager::UpdateArrowStatus, ArrowTick);
}

// ---- free coins, rewarded offer, shop ----

engine::Co MainMenu::ShowRewardedInterstitialPopup() {
    // Counts down from the value RewardedInterTime already holds, as nothing here resets it, and
    // asks for the ad once it reaches zero.
    SetShown(RewardedInterPopup, true);
    for (;;) {
        if (RewardedInterTime <= 0) {
            AdsManager* ads = AdsManager::Instance();
            ads->RewardedAdFor = "FreeCoinsRI";
            ads->ShowRewardedInterstitialAd();
            SetShown(RewardedInterPopup, false);
            co_return;
        }
        // Skip only hides the popup; this check, reached while seconds are left, is what ends the
        // sequence without an ad.
        if (!IsShown(RewardedInterPopup)) co_return;
        SetText(RewardedInterTimerText, "Video starts in 0" + std::to_string(RewardedInterTime));
        RewardedInterTime -= 1;
        co_await engine::WaitSeconds{1};
    }
}

// Waits until the offer and any ad of the network are gone, so the promotion does not cover them.
// It relies on the popup being up already, which is why Awake starts it after the offer's
// sequence.
engine::Co MainMenu::ShowCrossPromotionAfterOffer() {
    co_await engine::WaitUntil{
        [this] { return !IsShown(RewardedInterPopup) && !sdk::AdNetwork::Instance().Showing(); }};
    if (CPInterstitialAd* view = CPInterAd.Get(); view && view->CanShowAd()) view->ShowAd();
}

void MainMenu::OnSkipRewardedInterBtnClick() {
    SetShown(RewardedInterPopup, false);
    Click();
}

// Leaves the coin label alone; Update rewrites it when the manager flags the new balance.
void MainMenu::GiveRewardAfterRewardedInterAd() {
    if (GameManager* gm = GameManager::Instance()) gm->UpdateCurrencyStatus(kFreeCoins);
    ShowNotification(EarnedCoins.Get());
}

void MainMenu::OnFreeCoinsBtnClick() {
    SetShown(FreeCoinsPanel, true);
    Click();
}

// Yes leaves the panel open during the video; GiveRewardAfterRewardedVideoAd closes it when the
// coins are paid.
void MainMenu::OnFreeCoinsYesNoBtnClick(const std::string& FreeCoins) {
    if (FreeCoins == "Yes") {
        AdsManager* ads = AdsManager::Instance();
        ads->RewardedAdFor = "FreeCoinsRV";
        ads->ShowRewardedVideoAd();
    } else if (FreeCoins == "No") {
        SetShown(FreeCoinsPanel, false);
    }
    Click();
}

void MainMenu::GiveRewardAfterRewardedVideoAd() {
    SetShown(FreeCoinsPanel, false);
    if (GameManager* gm = GameManager::Instance()) gm->UpdateCurrencyStatus(kFreeCoins);
    ShowNotification(EarnedCoins.Get());
}

void MainMenu::OnShopButtonClick() {
    Click();
    SetShown(ShopPanel, true);
}

void MainMenu::OnCoinsOffersButtonClick() {
    Click();
    // Panels and tab glows are two lists in the same order, so the same number must go to both: 0
    // coins, 1 vehicles, 2 mega offers. Highlight hides the other two of each list.
    Highlight({&CoinsOffersPanel, &VehiclesOffersPanel, &MegaOffersPanel}, 0);
    Highlight({&CoinsButtonGlow, &VehiclesButtonGlow, &MegaOffersButtonGlow}, 0);
}

void MainMenu::OnVehiclesOffersButtonClick() {
    Click();
    Highlight({&CoinsOffersPanel, &VehiclesOffersPanel, &MegaOffersPanel}, 1);
    Highlight({&CoinsButtonGlow, &VehiclesButtonGlow, &MegaOffersButtonGlow}, 1);
}

void MainMenu::OnMegaOffersButtonClick() {
    Click();
    Highlight({&CoinsOffersPanel, &VehiclesOffersPanel, &MegaOffersPanel}, 2);
    Highlight({&CoinsButtonGlow, &VehiclesButtonGlow, &MegaOffersButtonGlow}, 2);
}

// The shop sells nothing: its buttons only answer with the click.
void MainMenu::BuyCoinsBundleOne() { Click(); }
void MainMenu::BuyCoinsBundleTwo() { Click(); }
void MainMenu::BuyCoinsBundleThree() { Click(); }
void MainMenu::BuyCoinsBundleFour() { Click(); }
void MainMenu::BuyBusTwo() { Click(); }
void MainMenu::BuyBusThree() { Click(); }
void MainMenu::BuyMegaOffer() { Click(); }
void MainMenu::BuyRemoveAds() { Click(); }
void MainMenu::BuyBestPack() { Click(); }
void MainMenu::BuyValuePack() { Click(); }
