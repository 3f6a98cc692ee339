#include "scenes/PlayScreenSetup.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/UI_SlideIn.h"
#include "game/play/DashboardButton.h"
#include "game/play/FreeWalk.h"
#include "game/play/Horn.h"
#include "game/play/KeyBindings.h"
#include "game/play/PlayKeys.h"
#include "game/play/PlayUI.h"
#include "game/play/TouchControlsVeil.h"
#include "packages/vehicle/CameraDragArea.h"
#include "packages/vehicle/MobileControlButton.h"
#include "packages/vehicle/MobileControls.h"
#include "packages/vehicle/VehicleDashboard.h"
#include "scenes/BehaviourSetup.h"
#include "scenes/UiFactory.h"

namespace scenes {

using engine::Ref;
using engine::SceneObject;
using pkg::DashboardKind;

namespace {

// Shows the driving controls that the mobile control mode chosen in the menu uses: the steer
// buttons for touch buttons, the wheel for the steering wheel, gas and brake for all three.
class MobileControlsView : public engine::Component {
  public:
    Ref<SceneObject> Gas, Brake, LeftButton, RightButton, Steering;

    void Start() override {
        const auto mode = static_cast<pkg::MobileControlMode>(pkg::MobileControls::Mode());
        const bool pedals = mode != pkg::MobileControlMode::Joystick;
        Show(Gas, pedals);
        Show(Brake, pedals);
        Show(LeftButton, mode == pkg::MobileControlMode::TouchButtons);
        Show(RightButton, mode == pkg::MobileControlMode::TouchButtons);
        Show(Steering, mode == pkg::MobileControlMode::SteeringWheel);
    }

  private:
    static void Show(const Ref<SceneObject>& o, bool on) {
        if (o) o->SetActive(on);
    }
};

// Holds a driving control while a pointer presses it: a pedal or steer button is held, and the
// steering wheel springs back to straight ahead when let go.
class HeldControl : public engine::Component, public engine::PointerTarget {
  public:
    void OnPointerDown() override {
        if (auto* b = Owner()->GetComponent<pkg::MobileControlButton>()) b->Press();
    }
    void OnPointerUp() override {
        if (auto* b = Owner()->GetComponent<pkg::MobileControlButton>()) b->Release();
        if (auto* wheel = Owner()->GetComponent<engine::Slider>()) wheel->SetValue(0);
    }
};

engine::RectTransform* Layout(SceneObject* o) { return o->GetComponent<engine::RectTransform>(); }

// A highlight drawn over its button, hidden until the game lights it.
SceneObject* Glow(SceneObject* parent, const std::string& name, bool on) {
    engine::Image* glow = MakeImage(parent, name, FullScreen(), "glow");
    glow->color = {1, 0.95f, 0.4f, 0.6f};
    glow->raycastTarget = false;
    glow->Owner()->SetActive(on);
    return glow->Owner();
}

// A held driving button of the vehicle package (gas, brake, steer left or right).
engine::RectTransform* DrivingButton(SceneObject* parent, const std::string& name,
                                     const std::string& label, pkg::MobileButton kind, Rect r) {
    engine::Image* image = MakeImage(parent, name, r, name);
    image->color = {0.9f, 0.9f, 0.92f, 0.8f};
    image->Owner()->AddComponent<pkg::MobileControlButton>()->Kind = kind;
    image->Owner()->AddComponent<HeldControl>();
    // Dark on the pale button: white was lost against it.
    MakeText(image->Owner(), "Text", label, FullScreen(), 24)->color = {0.12f, 0.12f, 0.15f, 1};
    return Layout(image->Owner());
}

// Where a control goes in another layout: an empty rectangle of the control's size.
engine::RectTransform* Placeholder(SceneObject* parent, const std::string& name, Rect r) {
    return Layout(MakeElement(parent, name, r));
}

struct DashboardEntry {
    DashboardKind kind;
    const char* name;
    const char* label;
};

constexpr DashboardEntry kDashboard[] = {
    {DashboardKind::EngineStart, "EngineStart", "ENG"},
    {DashboardKind::Headlights, "Headlights", "LAMP"},
    {DashboardKind::LeftIndicator, "LeftIndicator", "<"},
    {DashboardKind::HazardLights, "HazardLights", "/!\\"},
    {DashboardKind::RightIndicator, "RightIndicator", ">"},
    {DashboardKind::GearDown, "GearDown", "G-"},
    {DashboardKind::Neutral, "Neutral", "N"},
    {DashboardKind::GearUp, "GearUp", "G+"},
    {DashboardKind::Abs, "Abs", "ABS"},
    {DashboardKind::Esp, "Esp", "ESP"},
    {DashboardKind::Tcs, "Tcs", "TCS"},
    {DashboardKind::SteeringHelper, "SteeringHelper", "HELP"},
    {DashboardKind::QualityLow, "QualityLow", "LOW"},
    {DashboardKind::QualityMedium, "QualityMedium", "MED"},
    {DashboardKind::QualityHigh, "QualityHigh", "HIGH"},
    {DashboardKind::SlowMotion, "SlowMotion", "SLOW"},
    {DashboardKind::Record, "Record", "REC"},
    {DashboardKind::Replay, "Replay", "PLAY"},
};

// Three rows of small buttons in the top right corner, clear of the timer and the gauge.
void BuildDashboard(SceneObject* playPanel, PlayUI* ui, PlayKeys* keys) {
    SceneObject* dash =
        MakeElement(playPanel, "Dashboard", {{0.64f, 0.78f}, {1, 1}, {0, 0}, {0, 0}});
    keys->Dashboard = dash;
    constexpr int kPerRow = 6, kRows = 3;
    int i = 0;
    for (const DashboardEntry& e : kDashboard) {
        const float x = (0.5f + static_cast<float>(i % kPerRow)) / kPerRow;
        const float y = 1 - (0.5f + static_cast<float>(i / kPerRow)) / kRows;
        const std::string name = std::string("DashboardButton(") + e.name + ")";
        engine::Button* b = MakeButton(dash, name, e.label, nullptr, At(x, y, 70, 44));
        // Four letters at the buttons' usual size run past a button this narrow.
        b->Owner()->GetComponentInChildren<engine::Text>(true)->fontSize = 20;
        auto* dashboard = b->Owner()->AddComponent<DashboardButton>();
        dashboard->Kind = e.kind;
        Ref<DashboardButton> press(dashboard);
        b->AddListener([press] {
            if (press) press->Press();
        });
        if (e.kind == DashboardKind::RightIndicator) keys->RightIndicator = dashboard;
        if (e.kind == DashboardKind::LeftIndicator) keys->LeftIndicator = dashboard;
        if (e.kind == DashboardKind::HazardLights) keys->HazardLights = dashboard;
        if (e.kind == DashboardKind::RightIndicator)
            ui->RightSignalGlow = Glow(b->Owner(), "RightSignalGlow", false);
        if (e.kind == DashboardKind::LeftIndicator)
            ui->LeftSignalGlow = Glow(b->Owner(), "LeftSignalGlow", false);
        if (e.kind == DashboardKind::HazardLights)
            ui->HazardLightGlow = Glow(b->Owner(), "HazardLightGlow", false);
        ++i;
    }
}

// The gear selector: a slider from D (0, left) through N (0.5) to R (1), with a glow per
// position.
SceneObject* BuildGearSelector(SceneObject* playPanel, PlayUI* ui, Rect r) {
    engine::Slider* slider = MakeSlider(playPanel, "Gear", 0, 1, 0, r);
    SceneObject* gear = slider->Owner();
    gear->AddComponent<DashboardButton>()->Kind = DashboardKind::GearSelector;
    const char* labels[] = {"D", "N", "R"};
    Ref<SceneObject>* glows[] = {&ui->DGlow, &ui->NGlow, &ui->RGlow};
    for (int p = 0; p < 3; ++p) {
        // Above the slider, over the knob's place for that position.
        const float x = (0.5f + static_cast<float>(p)) / 3;
        SceneObject* mark = MakeElement(gear, labels[p], At(x, 1.7f, 44, 44));
        MakeText(mark, "Text", labels[p], FullScreen(), 24);
        *glows[p] = Glow(mark, std::string(labels[p]) + "Glow", p == 0);
    }
    return gear;
}

template <class Op>
engine::Button* Bound(SceneObject* parent, const std::string& name, const std::string& label,
                      PlayUI* ui, Op op, Rect r) {
    Ref<PlayUI> self(ui);
    return MakeButton(
        parent, name, label,
        [self, op] {
            if (PlayUI* p = self.Get()) (p->*op)();
        },
        r);
}

SceneObject* EndPanel(SceneObject* parent, const std::string& name, const std::string& title) {
    SceneObject* panel = MakePanel(parent, name, false, At(0.5f, 0.5f, 640, 420));
    MakeText(panel, "Title", title, At(0.5f, 0.85f, 600, 70), 48);
    return panel;
}

void LeaveButtons(SceneObject* panel, PlayUI* ui, bool next) {
    const float y = 0.18f;
    Bound(panel, "OnReplay", "Replay", ui, &PlayUI::OnReplay, At(next ? 0.2f : 0.3f, y, 180, 64));
    Bound(panel, "OnHomeClick", "Home", ui, &PlayUI::OnHomeClick,
          At(next ? 0.5f : 0.7f, y, 180, 64));
    if (next) Bound(panel, "OnNextLevel", "Next", ui, &PlayUI::OnNextLevel, At(0.8f, y, 180, 64));
}

void BuildDrivingScreen(SceneObject* root, PlayUI* ui, PlayKeys* keys) {
    engine::Image* drag = MakeImage(root, "MobileDragPanel", FullScreen());
    drag->color = {0, 0, 0, 0};  // invisible, under the controls
    drag->Owner()->AddComponent<pkg::CameraDragArea>();
    ui->MobileDragPanel = drag->Owner();

    SceneObject* play = MakeElement(root, "PlayPanel", FullScreen());
    ui->PlayPanel = play;
    ui->TimeText = MakeText(play, "TimeText", "--:--", At(0.5f, 0.94f, 220, 56), 40);

    Bound(play, "OnPauseClick", "II", ui, &PlayUI::OnPauseClick, At(0.04f, 0.93f, 72, 64));
    engine::Button* lights = Bound(play, "OnHeadlightsOnOff", "Lights", ui,
                                   &PlayUI::OnHeadlightsOnOff, At(0.12f, 0.93f, 110, 64));
    ui->HeadlightButtonGlow = Glow(lights->Owner(), "HeadlightButtonGlow", false);
    Bound(play, "OnChangeCameraClick", "Camera", ui, &PlayUI::OnChangeCameraClick,
          At(0.22f, 0.93f, 110, 64));
    // Held to sound the horn; the horn behaviour plays its clips on this object's source.
    engine::Button* horn = MakeButton(play, "Horn", "Horn", nullptr, At(0.32f, 0.93f, 110, 64));
    horn->Owner()->AddComponent<engine::AudioSource>();
    AddHorn(horn->Owner());
    keys->HornButton = horn->Owner()->GetComponent<Horn>();
    // No operation shows the door button: boarding opens the door by itself.
    engine::Button* door = Bound(play, "OpenGateButton", "Open door", ui,
                                 &PlayUI::OnOpenBusDoorClick, At(0.5f, 0.72f, 220, 64));
    door->Owner()->SetActive(false);
    ui->OpenGateButton = door->Owner();

    BuildDashboard(play, ui, keys);

    // The left-hand layout: steering on the left, pedals on the right and the gears above
    // them; everything stays clear of the minimap in the bottom right corner.
    ui->LeftButton =
        DrivingButton(play, "LeftButton", "<", pkg::MobileButton::Left, At(0.07f, 0.16f, 130, 130));
    ui->RightButton = DrivingButton(play, "RightButton", ">", pkg::MobileButton::Right,
                                    At(0.19f, 0.16f, 130, 130));
    engine::Slider* wheel = MakeSlider(play, "Steering", -1, 1, 0, At(0.13f, 0.18f, 280, 90));
    wheel->AddListener([](float turn) { pkg::MobileControls::SetSteeringWheel(turn); });
    wheel->Owner()->AddComponent<HeldControl>();
    ui->Steering = Layout(wheel->Owner());
    ui->Brake =
        DrivingButton(play, "Brake", "Brake", pkg::MobileButton::Brake, At(0.62f, 0.14f, 120, 150));
    ui->Gas = DrivingButton(play, "Gas", "Gas", pkg::MobileButton::Gas, At(0.72f, 0.17f, 110, 200));
    ui->Gear = BuildGearSelector(play, ui, At(0.9f, 0.52f, 210, 60));
    keys->GearSelector = ui->Gear->GetComponent<DashboardButton>();
    keys->GearSlider = ui->Gear->GetComponent<engine::Slider>();

    // The other layouts' places: for the right-hand side the pedals and gears go to the left
    // and the steering to the right; tilt has no steering controls, so its brake takes the
    // corner on the other side from the accelerator.
    ui->GasPositionInRightControl =
        Placeholder(play, "GasPositionInRightControl", At(0.07f, 0.17f, 110, 200));
    ui->BrakePositionInRightControl =
        Placeholder(play, "BrakePositionInRightControl", At(0.17f, 0.14f, 120, 150));
    ui->BrakePositionInTiltLeftControl =
        Placeholder(play, "BrakePositionInTiltLeftControl", At(0.07f, 0.14f, 120, 150));
    ui->BrakePositionInTiltRightControl =
        Placeholder(play, "BrakePositionInTiltRightControl", At(0.72f, 0.14f, 120, 150));
    ui->LeftButtonPositionInRightControl =
        Placeholder(play, "LeftButtonPositionInRightControl", At(0.6f, 0.16f, 130, 130));
    ui->RightButtonPositionInRightControl =
        Placeholder(play, "RightButtonPositionInRightControl", At(0.71f, 0.16f, 130, 130));
    ui->SteeringPositionInRightControl =
        Placeholder(play, "SteeringPositionInRightControl", At(0.655f, 0.18f, 280, 90));
    ui->GearPositionInRightControl =
        Placeholder(play, "GearPositionInRightControl", At(0.1f, 0.52f, 210, 60));

    auto* view = play->AddComponent<MobileControlsView>();
    view->Gas = ui->Gas->Owner();
    view->Brake = ui->Brake->Owner();
    view->LeftButton = ui->LeftButton->Owner();
    view->RightButton = ui->RightButton->Owner();
    view->Steering = ui->Steering->Owner();
    play->AddComponent<TouchControlsVeil>()->Controls = {ui->Gas, ui->Brake, ui->LeftButton,
                                                         ui->RightButton, ui->Steering};
}

void BuildEndPanels(SceneObject* root, PlayUI* ui) {
    SceneObject* pause = EndPanel(root, "PausePanel", "Paused");
    Bound(pause, "OnResumeClick", "Resume", ui, &PlayUI::OnResumeClick, At(0.5f, 0.5f, 240, 64));
    // Back to the play, then out of the bus on foot.
    MakeButton(
        pause, "FreeWalk", "Walk",
        [self = engine::Ref<PlayUI>(ui)] {
            if (PlayUI* screen = self.Get()) screen->OnResumeClick();
            if (auto* walk = engine::FindObjectOfType<FreeWalk>()) walk->Enter();
        },
        At(0.5f, 0.34f, 240, 64));
    LeaveButtons(pause, ui, false);
    ui->PausePanel = pause;

    SceneObject* fail = EndPanel(root, "LevelFailPanel", "Level failed");
    LeaveButtons(fail, ui, false);
    ui->LevelFailPanel = fail;

    SceneObject* timeUp = EndPanel(root, "TimeUpPanel", "Time up");
    LeaveButtons(timeUp, ui, false);
    ui->TimeUpPanel = timeUp;

    // The completion holder opens on the double-reward offer.
    SceneObject* main = MakeElement(root, "LevelCompleteMainPanel", FullScreen());
    main->SetActive(false);
    ui->LevelCompleteMainPanel = main;

    SceneObject* offer = EndPanel(main, "DoubleRewardPanel", "Level complete");
    offer->SetActive(true);
    MakeText(offer, "RewardLabel", "Reward", At(0.3f, 0.62f, 240, 44), 28);
    ui->RewardTextOnRewardPanel =
        MakeText(offer, "RewardTextOnRewardPanel", "0", At(0.3f, 0.5f, 240, 60), 44);
    MakeText(offer, "DoubleRewardLabel", "Watch an ad for", At(0.7f, 0.62f, 260, 44), 28);
    ui->DoubleRewardTextOnRewardPanel =
        MakeText(offer, "DoubleRewardTextOnRewardPanel", "0", At(0.7f, 0.5f, 240, 60), 44);
    Bound(offer, "OnDoubleRewardClick", "Double it", ui, &PlayUI::OnDoubleRewardClick,
          At(0.7f, 0.2f, 240, 64));
    Bound(offer, "OnCloseDoubleRewardPanel", "No thanks", ui, &PlayUI::OnCloseDoubleRewardPanel,
          At(0.3f, 0.2f, 240, 64));
    ui->DoubleRewardPanel = offer;

    SceneObject* done = EndPanel(main, "LevelCompletePanel", "Level complete");
    MakeText(done, "RewardLabel", "Reward", At(0.5f, 0.62f, 240, 44), 28);
    ui->RewardText = MakeText(done, "RewardText", "0", At(0.5f, 0.5f, 300, 60), 44);
    LeaveButtons(done, ui, true);
    ui->LevelCompletePanel = done;
    // The completion panels drop in from the top, also while game time stands still.
    for (SceneObject* p : {offer, done}) {
        auto* slide = p->AddComponent<UI_SlideIn>();
        slide->slideType = SlideType::FromTop;
        slide->smooth = 0.3f;
    }

    SceneObject* feedback = MakePanel(root, "FeedbackPanel", false, At(0.5f, 0.5f, 560, 300));
    MakeText(feedback, "Message", "Enjoying the ride?\nRate us in the store.",
             At(0.5f, 0.68f, 520, 110), 30);
    Bound(feedback, "RateUs", "Rate", ui, &PlayUI::RateUs, At(0.7f, 0.2f, 200, 64));
    Bound(feedback, "CloseFeedbackPanel", "Later", ui, &PlayUI::CloseFeedbackPanel,
          At(0.3f, 0.2f, 200, 64));
    ui->FeedbackPanel = feedback;

    SceneObject* note = MakePanel(root, "NotificationPanel", false, At(0.5f, 0.12f, 620, 80));
    engine::Text* doubled = MakeText(note, "DoubleRewardMsg", "Reward doubled!", FullScreen(), 30);
    doubled->Owner()->SetActive(false);
    ui->DoubleRewardMsg = doubled->Owner();
    engine::Text* noAd =
        MakeText(note, "NoAdMsg", "No ad is available right now", FullScreen(), 30);
    noAd->Owner()->SetActive(false);
    ui->NoAdMsg = noAd->Owner();
    ui->NotificationPanel = note;
}

}  // namespace

PlayUI* BuildPlayScreen(SceneObject* canvas) {
    SceneObject* root = MakeElement(canvas, "PlayUI", FullScreen());
    // Held inactive while it is filled, so that its set-up finds every field in place even
    // when it is built into a running scene.
    root->SetActive(false);
    auto* ui = root->AddComponent<PlayUI>();
    auto* keys = root->AddComponent<PlayKeys>();
    BuildDrivingScreen(root, ui, keys);
    BuildEndPanels(root, ui);
    // Over everything, opened and closed by its key only.
    SceneObject* help = MakePanel(root, "KeyHelpPanel", false, At(0.5f, 0.5f, 760, 520));
    MakeText(help, "Title", "Keys", At(0.5f, 0.92f, 700, 60), 40);
    MakeText(help, "Keys", KeyBindings::HelpText(), At(0.5f, 0.45f, 720, 420), 24);
    keys->HelpPanel = help;
    root->SetActive(true);
    return ui;
}

}  // namespace scenes
