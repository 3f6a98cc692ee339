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
#include "engine/ui/Tooltip.h"
#include "game/frontend/UI_SlideIn.h"
#include "game/play/DashboardButton.h"
#include "game/play/FreeWalk.h"
#include "game/play/Horn.h"
#include "game/play/KeyBindings.h"
#include "game/play/PlayKeys.h"
#include "game/play/PlayUI.h"
#include "packages/vehicle/CameraDragArea.h"
#include "packages/vehicle/MobileControlButton.h"
#include "packages/vehicle/MobileControls.h"
#include "packages/vehicle/VehicleDashboard.h"
#include "scenes/BehaviourSetup.h"
#include "scenes/HudSetup.h"
#include "scenes/ScreenBuilder.h"
#include "scenes/ScreenTables.h"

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

using Align = engine::Text::Align;

// A highlight drawn over its button, hidden until the game lights it.
Row Glow(std::string name, Ref<SceneObject> PlayUI::*field, bool on = false) {
    return Picture(std::move(name), FullScreen(), "glow")
        .Tint({1, 0.95f, 0.4f, 0.6f})
        .NoRaycast()
        .Into(Field(field))
        .Active(on);
}

// A held driving button of the vehicle package (gas, brake, steer left or right), in the
// left-hand layout's place; the layout controller and the controls view both hold it.
Row DrivingButton(std::string name, std::string label, pkg::MobileButton kind, Rect r,
                  Ref<engine::RectTransform> PlayUI::*layout,
                  Ref<SceneObject> MobileControlsView::*view) {
    const std::string sprite = name;
    return Lit(Picture(std::move(name), r, sprite)
                   .Tint({0.9f, 0.9f, 0.92f, 0.8f})
                   .Then([kind](SceneObject* o) {
                       o->AddComponent<pkg::MobileControlButton>()->Kind = kind;
                       o->AddComponent<HeldControl>();
                   }),
               kind)
        .Into(Field(layout))
        .Into(Field(view))
        // Dark on the pale button: white was lost against it.
        .Holding(
            {Label("Text", std::move(label), FullScreen(), 24).Tint({0.12f, 0.12f, 0.15f, 1})});
}

// Where a control goes in another layout: an empty rectangle of the control's size.
Row Placeholder(std::string name, Rect r, Ref<engine::RectTransform> PlayUI::*field) {
    return Element(std::move(name), r).Into(Field(field));
}

// The dashboard's strip: two rows of nine small icon buttons in the top right corner.
constexpr int kDashPerRow = 9, kDashRows = 2;
constexpr float kDashCell = 44;

// A button of the dashboard's strip, named after its kind, with its picture and tip.
Row Dash(DashboardKind kind, const std::string& name, Icon icon, std::string tip, int index) {
    const float x = (0.5f + static_cast<float>(index % kDashPerRow)) / kDashPerRow;
    const float y = 1 - (0.5f + static_cast<float>(index / kDashPerRow)) / kDashRows;
    return IconButton("DashboardButton(" + name + ")", icon, std::move(tip), At(x, y, 40, 40),
                      Op(&DashboardButton::Press))
        .Then([kind](SceneObject* o) { o->AddComponent<DashboardButton>()->Kind = kind; });
}

// The strip clear of the timer and the minimap under it; the indicators carry their glows and
// the play keys press them. Beside it, a button folds it away as Tab does.
Row Dashboard() {
    using K = DashboardKind;
    const float w = kDashPerRow * kDashCell, h = kDashRows * kDashCell;
    return Group({
        IconButton("DashboardFold", Icon::Fold, "Fold the dashboard (Tab)",
                   At(1, 1, 28, h, -4 - w - 20, -4 - h / 2), Do<PlayKeys>([](PlayKeys& keys) {
                       keys.FoldDashboard(!keys.DashboardFolded());
                   })),
        Element(
            "Dashboard", At(1, 1, w, h, -4 - w / 2, -4 - h / 2),
            {
                Dash(K::EngineStart, "EngineStart", Icon::Engine, "Engine on or off", 0),
                Dash(K::Headlights, "Headlights", Icon::Headlights, "Headlights", 1),
                Dash(K::LeftIndicator, "LeftIndicator", Icon::LeftIndicator,
                     WithKey("Left indicator", static_cast<int>(KeyAction::LeftIndicator)), 2)
                    .Into(Field(&PlayKeys::LeftIndicator))
                    .Holding({Glow("LeftSignalGlow", &PlayUI::LeftSignalGlow)}),
                Dash(K::HazardLights, "HazardLights", Icon::Hazard,
                     WithKey("Hazard lights", static_cast<int>(KeyAction::Hazard)), 3)
                    .Into(Field(&PlayKeys::HazardLights))
                    .Holding({Glow("HazardLightGlow", &PlayUI::HazardLightGlow)}),
                Dash(K::RightIndicator, "RightIndicator", Icon::RightIndicator,
                     WithKey("Right indicator", static_cast<int>(KeyAction::RightIndicator)), 4)
                    .Into(Field(&PlayKeys::RightIndicator))
                    .Holding({Glow("RightSignalGlow", &PlayUI::RightSignalGlow)}),
                Dash(K::GearDown, "GearDown", Icon::GearDown, "Gear down", 5),
                Dash(K::Neutral, "Neutral", Icon::Neutral, "Neutral", 6),
                Dash(K::GearUp, "GearUp", Icon::GearUp, "Gear up", 7),
                Dash(K::Abs, "Abs", Icon::Abs, "Anti-lock brakes (ABS)", 8),
                Dash(K::Esp, "Esp", Icon::Esp, "Stability control (ESP)", 9),
                Dash(K::Tcs, "Tcs", Icon::Tcs, "Traction control (TCS)", 10),
                Dash(K::SteeringHelper, "SteeringHelper", Icon::SteeringHelp, "Steering help", 11),
                Dash(K::QualityLow, "QualityLow", Icon::QualityLow, "Graphics: low", 12),
                Dash(K::QualityMedium, "QualityMedium", Icon::QualityMedium, "Graphics: medium",
                     13),
                Dash(K::QualityHigh, "QualityHigh", Icon::QualityHigh, "Graphics: high", 14),
                Dash(K::SlowMotion, "SlowMotion", Icon::SlowMotion, "Slow motion", 15),
                Dash(K::Record, "Record", Icon::Record, "Record the ride", 16),
                Dash(K::Replay, "Replay", Icon::Replay, "Replay the recording", 17),
            })
            .Into(Field(&PlayKeys::Dashboard)),
    });
}

// A mark on the gear slider's track, over the knob's place for that position, with its glow.
Row GearMark(const std::string& label, int position, Ref<SceneObject> PlayUI::*glow, float side) {
    const float x = (0.5f + static_cast<float>(position)) / 3;
    return Element(
        label, At(x, 0.5f, side, side),
        {Label("Text", label, FullScreen(), 24), Glow(label + "Glow", glow, position == 0)});
}

// The gear selector: a slider from D (0, left) through N (0.5) to R (1), with a glow per
// position.
Row GearSelector(Rect r) {
    return SliderRow("Gear", 0, 1, 0, r)
        .Tint({0.16f, 0.18f, 0.22f, 0.9f})
        .Then([](SceneObject* o) {
            o->AddComponent<DashboardButton>()->Kind = DashboardKind::GearSelector;
            o->AddComponent<engine::Tooltip>()->text = "Gears: D, N, R (R key, or hold the brake)";
        })
        .Into(Field(&PlayUI::Gear))
        .Into(Field(&PlayKeys::GearSelector))
        .Into(Field(&PlayKeys::GearSlider))
        .Holding({
            GearMark("D", 0, &PlayUI::DGlow, r.size.y),
            GearMark("N", 1, &PlayUI::NGlow, r.size.y),
            GearMark("R", 2, &PlayUI::RGlow, r.size.y),
            SpeedometerRow(r.size.y),
        });
}

Row EndPanel(std::string name, std::string title, std::vector<Row> content) {
    std::vector<Row> rows;
    rows.push_back(Label("Title", std::move(title), At(0.5f, 0.85f, 600, 70), 48));
    for (Row& r : content) rows.push_back(std::move(r));
    return Panel(std::move(name), At(0.5f, 0.5f, 640, 420), std::move(rows)).Off();
}

Row LeaveButtons(bool next) {
    const float y = 0.18f;
    Row rows = Group({
        Button("OnReplay", "Replay", At(next ? 0.2f : 0.3f, y, 180, 64), Op(&PlayUI::OnReplay)),
        Button("OnHomeClick", "Home", At(next ? 0.5f : 0.7f, y, 180, 64), Op(&PlayUI::OnHomeClick)),
    });
    if (next)
        rows.children.push_back(
            Button("OnNextLevel", "Next", At(0.8f, y, 180, 64), Op(&PlayUI::OnNextLevel)));
    return rows;
}

// The completion panels drop in from the top, also while game time stands still.
void DropIn(SceneObject* panel) {
    auto* slide = panel->AddComponent<UI_SlideIn>();
    slide->slideType = SlideType::FromTop;
    slide->smooth = 0.3f;
}

// The top left row's places: icon buttons of 60 x 56 from the corner.
Rect TopLeft(int slot) { return At(0, 1, 60, 56, 42 + 68.0f * static_cast<float>(slot), -38); }
Row TopLeftIcon(Row button, Icon icon, std::string tip) {
    return WithIcon(std::move(button), icon, std::move(tip), 44);
}

Row DrivingScreen() {
    using View = MobileControlsView;
    return Group({
        Picture("MobileDragPanel", FullScreen())
            .Tint({0, 0, 0, 0})  // invisible, under the controls
            .Then([](SceneObject* o) { o->AddComponent<pkg::CameraDragArea>(); })
            .Into(Field(&PlayUI::MobileDragPanel)),
        Element(
            "PlayPanel", FullScreen(),
            {
                Label("TimeText", "--:--", At(0.5f, 0.94f, 220, 56), 40)
                    .Into(Field(&PlayUI::TimeText)),
                // A row of icon buttons in the top left corner.
                TopLeftIcon(Button("OnPauseClick", "", TopLeft(0), Op(&PlayUI::OnPauseClick)),
                            Icon::Pause, WithKey("Pause", static_cast<int>(KeyAction::Pause))),
                TopLeftIcon(
                    Button("OnHeadlightsOnOff", "", TopLeft(1), Op(&PlayUI::OnHeadlightsOnOff)),
                    Icon::Headlights,
                    WithKey("Headlights", static_cast<int>(KeyAction::Headlights)))
                    .Holding({Glow("HeadlightButtonGlow", &PlayUI::HeadlightButtonGlow)}),
                TopLeftIcon(
                    Button("OnChangeCameraClick", "", TopLeft(2), Op(&PlayUI::OnChangeCameraClick)),
                    Icon::Camera, WithKey("Next camera", static_cast<int>(KeyAction::Camera))),
                // Held to sound the horn; the horn behaviour plays its clips on this object's
                // source.
                TopLeftIcon(Button("Horn", "", TopLeft(3)), Icon::Horn,
                            WithKey("Horn, held", static_cast<int>(KeyAction::Horn)))
                    .Then([](SceneObject* o) {
                        o->AddComponent<engine::AudioSource>();
                        AddHorn(o);
                    })
                    .Into(Field(&PlayKeys::HornButton)),
                StopFinderRow(At(0, 1, 170, 48, 380, -38)),
                // No operation shows the door button: boarding opens the door by itself.
                Button("OpenGateButton", "Open door", At(0.5f, 0.72f, 220, 64),
                       Op(&PlayUI::OnOpenBusDoorClick))
                    .Off()
                    .Into(Field(&PlayUI::OpenGateButton)),
                Dashboard(),
                // The left-hand layout: steering in the bottom left corner, pedals in the bottom
                // right and the gears above them, under the minimap; the middle stays clear for
                // the bus. Places go by corner (anchor (0, 0) or (1, 0) and the centre's offset),
                // so a wider window only widens the middle.
                DrivingButton("LeftButton", "<", pkg::MobileButton::Left,
                              At(0, 0, 120, 120, 84, 84), &PlayUI::LeftButton, &View::LeftButton),
                DrivingButton("RightButton", ">", pkg::MobileButton::Right,
                              At(0, 0, 120, 120, 228, 84), &PlayUI::RightButton,
                              &View::RightButton),
                SliderRow("Steering", -1, 1, 0, At(0, 0, 280, 90, 160, 70))
                    .Changes(OnChange(&pkg::MobileControls::SetSteeringWheel))
                    .Then([](SceneObject* o) { o->AddComponent<HeldControl>(); })
                    .Into(Field(&PlayUI::Steering))
                    .Into(Field(&View::Steering)),
                DrivingButton("Brake", "Brake", pkg::MobileButton::Brake,
                              At(1, 0, 110, 140, -191, 82), &PlayUI::Brake, &View::Brake),
                DrivingButton("Gas", "Gas", pkg::MobileButton::Gas, At(1, 0, 100, 180, -62, 102),
                              &PlayUI::Gas, &View::Gas),
                GearSelector(At(1, 0, 180, 44, -100, 280)),
                // The other layouts' places: for the right-hand side the pedals and gears go to
                // the left and the steering to the right; tilt has no steering controls, so its
                // brake takes the corner on the other side from the accelerator.
                Placeholder("GasPositionInRightControl", At(0, 0, 100, 180, 62, 102),
                            &PlayUI::GasPositionInRightControl),
                Placeholder("BrakePositionInRightControl", At(0, 0, 110, 140, 191, 82),
                            &PlayUI::BrakePositionInRightControl),
                Placeholder("BrakePositionInTiltLeftControl", At(0, 0, 110, 140, 67, 82),
                            &PlayUI::BrakePositionInTiltLeftControl),
                Placeholder("BrakePositionInTiltRightControl", At(1, 0, 110, 140, -67, 82),
                            &PlayUI::BrakePositionInTiltRightControl),
                Placeholder("LeftButtonPositionInRightControl", At(1, 0, 120, 120, -228, 84),
                            &PlayUI::LeftButtonPositionInRightControl),
                Placeholder("RightButtonPositionInRightControl", At(1, 0, 120, 120, -84, 84),
                            &PlayUI::RightButtonPositionInRightControl),
                Placeholder("SteeringPositionInRightControl", At(1, 0, 280, 90, -160, 70),
                            &PlayUI::SteeringPositionInRightControl),
                Placeholder("GearPositionInRightControl", At(0, 0, 180, 44, 100, 280),
                            &PlayUI::GearPositionInRightControl),
            })
            .Then([](SceneObject* o) { o->AddComponent<MobileControlsView>(); })
            .Into(Field(&PlayUI::PlayPanel)),
    });
}

Row EndPanels() {
    return Group({
        EndPanel(
            "PausePanel", "Paused",
            {
                Button("OnResumeClick", "Resume", At(0.5f, 0.5f, 240, 64),
                       Op(&PlayUI::OnResumeClick)),
                // Back to the play, then out of the bus on foot.
                Button("FreeWalk", "Walk", At(0.5f, 0.34f, 240, 64), Do<PlayUI>([](PlayUI& ui) {
                           ui.OnResumeClick();
                           if (auto* walk = engine::FindObjectOfType<FreeWalk>()) walk->Enter();
                       })),
                LeaveButtons(false),
            })
            .Into(Field(&PlayUI::PausePanel)),
        Reporting(EndPanel("LevelFailPanel", "Level failed",
                           {ReportLines(0.68f, true), LeaveButtons(false)}))
            .Into(Field(&PlayUI::LevelFailPanel)),
        Reporting(
            EndPanel("TimeUpPanel", "Time up", {ReportLines(0.68f, true), LeaveButtons(false)}))
            .Into(Field(&PlayUI::TimeUpPanel)),
        // The completion holder opens on the double-reward offer.
        Element(
            "LevelCompleteMainPanel", FullScreen(),
            {
                Reporting(
                    EndPanel(
                        "DoubleRewardPanel", "Level complete",
                        {
                            CompletionLines(0.72f, 0.36f),
                            Label("RewardLabel", "Reward", At(0.3f, 0.62f, 240, 44), 28),
                            Label("RewardTextOnRewardPanel", "0", At(0.3f, 0.5f, 240, 60), 44)
                                .Into(Field(&PlayUI::RewardTextOnRewardPanel)),
                            Label("DoubleRewardLabel", "Watch an ad for", At(0.7f, 0.62f, 260, 44),
                                  28),
                            Label("DoubleRewardTextOnRewardPanel", "0", At(0.7f, 0.5f, 240, 60), 44)
                                .Into(Field(&PlayUI::DoubleRewardTextOnRewardPanel)),
                            Button("OnDoubleRewardClick", "Double it", At(0.7f, 0.2f, 240, 64),
                                   Op(&PlayUI::OnDoubleRewardClick)),
                            Button("OnCloseDoubleRewardPanel", "No thanks", At(0.3f, 0.2f, 240, 64),
                                   Op(&PlayUI::OnCloseDoubleRewardPanel)),
                        }))
                    .Active(true)
                    .Then(DropIn)
                    .Into(Field(&PlayUI::DoubleRewardPanel)),
                Reporting(EndPanel("LevelCompletePanel", "Level complete",
                                   {
                                       CompletionLines(0.72f, 0.36f),
                                       Label("RewardLabel", "Reward", At(0.5f, 0.62f, 240, 44), 28),
                                       Label("RewardText", "0", At(0.5f, 0.5f, 300, 60), 44)
                                           .Into(Field(&PlayUI::RewardText)),
                                       LeaveButtons(true),
                                   }))
                    .Then(DropIn)
                    .Into(Field(&PlayUI::LevelCompletePanel)),
            })
            .Off()
            .Into(Field(&PlayUI::LevelCompleteMainPanel)),
        Panel("FeedbackPanel", At(0.5f, 0.5f, 560, 300),
              {
                  Label("Message", "Enjoying the ride?\nRate us in the store.",
                        At(0.5f, 0.68f, 520, 110), 30),
                  Button("RateUs", "Rate", At(0.7f, 0.2f, 200, 64), Op(&PlayUI::RateUs)),
                  Button("CloseFeedbackPanel", "Later", At(0.3f, 0.2f, 200, 64),
                         Op(&PlayUI::CloseFeedbackPanel)),
              })
            .Off()
            .Into(Field(&PlayUI::FeedbackPanel)),
        Panel("NotificationPanel", At(0.5f, 0.12f, 620, 80),
              {
                  Label("DoubleRewardMsg", "Reward doubled!", FullScreen(), 30)
                      .Off()
                      .Into(Field(&PlayUI::DoubleRewardMsg)),
                  Label("NoAdMsg", "No ad is available right now", FullScreen(), 30)
                      .Off()
                      .Into(Field(&PlayUI::NoAdMsg)),
              })
            .Off()
            .Into(Field(&PlayUI::NotificationPanel)),
    });
}

}  // namespace

const std::vector<Row>& PlayScreen() {
    static const std::vector<Row> rows = {
        DrivingScreen(),
        EndPanels(),
        // Over everything, opened and closed by its key only.
        Panel("KeyHelpPanel", At(0.5f, 0.5f, 760, 520),
              {
                  Label("Title", "Keys", At(0.5f, 0.92f, 700, 60), 40),
                  Label("Keys", KeyBindings::HelpText(), At(0.5f, 0.45f, 720, 420), 24),
              })
            .Off()
            .Into(Field(&PlayKeys::HelpPanel)),
    };
    return rows;
}

PlayUI* BuildPlayScreen(SceneObject* canvas) {
    SceneObject* root = MakeElement(canvas, "PlayUI", FullScreen());
    // Held inactive while it is filled, so that its set-up finds every field in place even
    // when it is built into a running scene.
    root->SetActive(false);
    auto* ui = root->AddComponent<PlayUI>();
    root->AddComponent<PlayKeys>();
    BuildScreen(root, PlayScreen());
    root->SetActive(true);
    return ui;
}

}  // namespace scenes
