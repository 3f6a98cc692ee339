// The menu scene's single controller: the main panel, the showroom with buying and lending a
// bus, level selection and the launch into play, the settings panel, the free-coins, rewarded
// offer and shop overlays, the exit confirmation, notifications and the links.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instances.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/time/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/MenuRewardReceiver.h"

// The cross-promotion interstitial view; the menu only holds it for the scene.
class CPInterstitialAd;
// A declaration is enough here, because ToggleSetting only takes pointers to members of
// GameManager; code that calls through them needs the full class.
class GameManager;

// A scene component that also answers the ad code through MenuRewardReceiver: the three reward
// methods and ShowNoAdNotification are overrides, so a caller can hand over a result knowing only
// that interface. The handlers have the public Refs and the two selection indexes in common, while
// work that has to wait is declared as engine::Co and can go on over several frames. A Ref read
// again after such a wait may have become empty in the meantime.
class MainMenu : public engine::Component, public MenuRewardReceiver {
  public:
    // The live menu controller; empty while no menu scene is loaded.
    static MainMenu* Instance() { return engine::FindInstance<MainMenu>(); }

    // MenuKeys does not go through these fields. It finds panels by the name of their scene object
    // below its own Canvas, so renaming such an object cuts it off from the back key even though
    // the Ref here still holds it.
    engine::Ref<engine::SceneObject> LoadingPanel;
    engine::Ref<engine::SceneObject> MainMenuPanel;
    engine::Ref<engine::SceneObject> SettingsPanel;
    engine::Ref<engine::SceneObject> VehicleSelectionPanel;
    engine::Ref<engine::SceneObject> LevelsPanel;
    // The type is only declared above, so code that reaches into the view through this Ref has to
    // include the view's own header.
    engine::Ref<CPInterstitialAd> CPInterAd;
    engine::Ref<engine::Text> TotalCash;
    engine::Ref<engine::Text> VehiclePriceText;
    engine::Ref<engine::SceneObject> PlayButtonOnVehicleSelection;
    engine::Ref<engine::SceneObject> LockPanel;
    engine::Ref<engine::SceneObject> PlayButtonOnLevelSelection;
    engine::Ref<engine::Image> SpeedFillBar;
    engine::Ref<engine::Image> BrakeFillBar;
    engine::Ref<engine::Image> GripFillBar;
    std::vector<engine::Ref<engine::SceneObject>> Levels;
    std::vector<engine::Ref<engine::SceneObject>> PakistanBuildings;
    std::vector<engine::Ref<engine::SceneObject>> Vehicles;
    engine::Ref<engine::SceneObject> PopupPanel;
    engine::Ref<engine::SceneObject> CoinsPackOne;
    engine::Ref<engine::SceneObject> CoinsPackTwo;
    engine::Ref<engine::SceneObject> CoinsPackThree;
    engine::Ref<engine::SceneObject> CoinsPackFour;
    engine::Ref<engine::SceneObject> NewVehicleUnlocked;
    engine::Ref<engine::SceneObject> TryNewVehicle;
    engine::Ref<engine::SceneObject> AdsRemoved;
    engine::Ref<engine::SceneObject> BestPack;
    engine::Ref<engine::SceneObject> ValuePack;
    engine::Ref<engine::SceneObject> MegaOffer;
    engine::Ref<engine::SceneObject> EarnedCoins;
    engine::Ref<engine::SceneObject> NoAd;
    engine::Ref<engine::SceneObject> CannotProcessPurchasePopup;
    engine::Ref<engine::SceneObject> ShopPanel;
    engine::Ref<engine::SceneObject> MegaOffersPanel;
    engine::Ref<engine::SceneObject> CoinsOffersPanel;
    engine::Ref<engine::SceneObject> VehiclesOffersPanel;
    engine::Ref<engine::SceneObject> MegaOffersButtonGlow;
    engine::Ref<engine::SceneObject> CoinsButtonGlow;
    engine::Ref<engine::SceneObject> VehiclesButtonGlow;
    engine::Ref<engine::Text> RemoveAdsInLocalCurrencyText;
    engine::Ref<engine::Text> BestPackInLocalCurrencyText;
    engine::Ref<engine::Text> ValuePackInLocalCurrencyText;
    engine::Ref<engine::Text> MegaOfferInLocalCurrencyText;
    engine::Ref<engine::Text> CoinsBundleOneInLocalCurrencyText;
    engine::Ref<engine::Text> CoinsBundleTwoInLocalCurrencyText;
    engine::Ref<engine::Text> CoinsBundleThreeInLocalCurrencyText;
    engine::Ref<engine::Text> CoinsBundleFourInLocalCurrencyText;
    engine::Ref<engine::Text> VehicleTwoInLocalCurrencyText;
    engine::Ref<engine::Text> VehicleThreeInLocalCurrencyText;
    engine::Ref<engine::SceneObject> SettingsMainButtonsPanel;
    engine::Ref<engine::SceneObject> SoundPanel;
    engine::Ref<engine::SceneObject> ControlsPanel;
    engine::Ref<engine::SceneObject> GraphicsPanel;
    engine::Ref<engine::SceneObject> OptimizationPanel;
    engine::Ref<engine::SceneObject> SoundOnGlow;
    engine::Ref<engine::SceneObject> SoundOffGlow;
    engine::Ref<engine::SceneObject> RandomGlow;
    engine::Ref<engine::SceneObject> DefaultGlow;
    engine::Ref<engine::SceneObject> TouchControlGlow;
    engine::Ref<engine::SceneObject> SteeringControlGlow;
    engine::Ref<engine::SceneObject> TiltControlGlow;
    engine::Ref<engine::SceneObject> RightControlGlow;
    engine::Ref<engine::SceneObject> LeftControlGlow;
    engine::Ref<engine::SceneObject> LowGlow;
    engine::Ref<engine::SceneObject> MediumGlow;
    engine::Ref<engine::SceneObject> HighGlow;
    engine::Ref<engine::Slider> CameraFarSlider;
    engine::Ref<engine::SceneObject> TrafficTick;
    engine::Ref<engine::SceneObject> MapTick;
    engine::Ref<engine::SceneObject> ArrowTick;
    std::string MoreGamesLink;
    std::string PrivacyLink;
    // Zero-based, the range StepIndex keeps: with three entries, a step of 1 from index 2 gives 0,
    // and a step of -1 from index 0 gives 2. A bus Id is a different number, since ShowroomName
    // counts Ids from 1.
    int32_t SelectedVehicleIndex = 0;
    int32_t SelectedLevelIndex = 0;
    engine::Ref<engine::SceneObject> FreeCoinsPanel;
    engine::Ref<engine::SceneObject> RewardedInterPopup;
    engine::Ref<engine::Text> RewardedInterTimerText;
    int32_t RewardedInterTime = 5;
    engine::Ref<engine::SceneObject> ExitPanel;
    int32_t YesButtonInteractTime = 5;
    engine::Ref<engine::Button> YesButtonOnExit;
    engine::Ref<engine::Text> TimerOnYesButton;

    // Creation and the per-frame coin display.
    void Awake() override;
    void Update() override;

    // Main panel, back navigation, exit, notifications and links.
    void SetData();
    void OnMainMenuPlayClick();
    // MenuKeys lists back buttons named after this call, which ties each value to a page: 0 to
    // VehicleSelectionPanel, 1 to LevelsPanel, 2 to the sound, controls, graphics and optimization
    // panels, 3 to ShopPanel and 4 to SettingsMainButtonsPanel. Renumbering a page's button under
    // this naming means changing that list too.
    void OnBackClick(int b);
    void OnExitButtonClick();
    // The answer arrives as text. The back key presses the button named
    // OnExitYesNoButtonClick(No), so that name has to stay with the refusing button.
    void OnExitYesNoButtonClick(const std::string& e);
    // `msg` can be null: ShowNoAdNotification passes NoAd.Get() unchecked, which is null while
    // that Ref is empty.
    void ShowNotification(engine::SceneObject* msg);
    void MoreGames();
    void OnPrivacyClick();
    void RateUs();

    // Showroom.
    void OnVehicleSelectionLeftArrowButtonClicked();
    void OnVehicleSelectionRightArrowButtonClicked();
    void OnBuyVehicleButtonClicked();
    void UnlockVehicleWithCoins();
    void OnTryVehicleClick();
    void UnlockVehicleWithAd() override;

    // Level selection and launch.
    void OnVehicleSelectionPlayClick();
    void OnLevelSelectionLeftArrowButtonClicked();
    void OnLevelSelectionRightArrowButtonClicked();
    void OnLevelSelectionPlayButtonClick();

    // Settings.
    void OnSettingsClick();
    void OnSoundClick();
    void OnControlsClick();
    void OnGraphicsClick();
    void OnOptimizationClick();
    void SetDefaultSettings();
    void SetSound(int s);
    void SetMusic(int m);
    void SetControl(int c);
    void SetControlSide(int s);
    void SetQuality(int q);
    void OnCameraFarValueChange();
    void SetTraffic();
    void SetMiniMap();
    void SetArrow();

    // Free coins, rewarded offer and shop.
    void OnSkipRewardedInterBtnClick();
    void GiveRewardAfterRewardedInterAd() override;
    void OnFreeCoinsBtnClick();
    // As with the exit question, the back key depends on a button whose name ends in (No).
    void OnFreeCoinsYesNoBtnClick(const std::string& FreeCoins);
    void GiveRewardAfterRewardedVideoAd() override;
    void OnShopButtonClick();
    void OnCoinsOffersButtonClick();
    void OnVehiclesOffersButtonClick();
    void OnMegaOffersButtonClick();
    void BuyCoinsBundleOne();
    void BuyCoinsBundleTwo();
    void BuyCoinsBundleThree();
    void BuyCoinsBundleFour();
    void BuyBusTwo();
    void BuyBusThree();
    void BuyMegaOffer();
    void BuyRemoveAds();
    void BuyBestPack();
    void BuyValuePack();

    void ShowNoAdNotification() override { ShowNotification(NoAd.Get()); }

    // The arrows' step: `index` + `value`, back to 0 at `count` and to `count` - 1 below 0.
    static int32_t StepIndex(int32_t index, int value, int32_t count);
    // The vehicle package's mobile control mode for a stored control type (0 touch buttons,
    // 1 steering wheel, 2 tilt), or -1 for any other value.
    static int MobileControlModeFor(int controlType);
    // Static, like the two helpers above, so it can be called while no menu scene is loaded.
    static std::string StorePageLink();

  private:
    void ShowRandomBuilings();
    // An engine::Co is handed to StartSequence, as PrivacyCheck does with its own; the waits
    // inside it then let frames go on.
    engine::Co ShowAdOnPlay();
    // The handle of the running count-down is kept in exitWait_, so that opening the panel again
    // can replace it. Without that, two count-downs could run at once.
    engine::Co ExitWait();
    void HideNotifications();

    void ShowVehicleOnStand();
    void HideVehicleOnStand();
    void UpdateVehicleTruckIndex(int value);

    void ShowLevel();
    void HideLevel();
    void UpdatLevelIndex(int value);
    engine::Co Loading();

    engine::Co ShowRewardedInterstitialPopup();
    // Back home from a level: the promotion interstitial, once the rewarded offer is over.
    engine::Co ShowCrossPromotionAfterOffer();

    void ArrowToVehicle(int step);
    void ArrowToLevel(int step);
    // Getter and setter come as member pointers, so one body can serve several settings. Only a
    // setting that GameManager reads as an int, without arguments, and writes from an int fits;
    // the call needs a live GameManager, as in (gm->*get)().
    void ToggleSetting(int (GameManager::*get)(), void (GameManager::*set)(int),
                       const engine::Ref<engine::SceneObject>& tick);

    // The exit count-down that runs now; a new opening replaces it.
    engine::SequenceHandle exitWait_;
};
