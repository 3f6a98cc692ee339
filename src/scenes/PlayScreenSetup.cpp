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
#include "packages/vehicle/CameraDragArea.h"
#include "packages/vehicle/MobileControlButton.h"
#include "packages/vehicle/MobileControls.h"
#include "packages/vehicle/VehicleDashboard.h"
#include "scenes/BehaviourSetup.h"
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
    return Picture(std::move(name), r, sprite)
        .Tint({0.9f, 0.9f, 0.92f, 0.8f})
        .Then([kind](SceneObject* o) {
            o->AddComponent<pkg::MobileControlButton>()->Kind = kind;
            o->AddComponent<HeldControl>();
        })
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

// A button of the dashboard's grid: three rows of six small buttons, named after its kind.
Row Dash(DashboardKind kind, const std::string& name, std::string label, int index) {
    constexpr int kPerRow = 6, kRows = 3;
    const float x = (0.5f + static_cast<float>(index % kPerRow)) / kPerRow;
    const float y = 1 - (0.5f + static_cast<float>(index / kPerRow)) / kRows;
    // Four letters at the buttons' usual size run past a button this narrow.
    return Button("DashboardButton(" + name + ")", std::move(label), At(x, y, 70, 44),
                  Op(&DashboardButton::Press))
        .Size(20)
        .Then([kind](SceneObject* o) { o->AddComponent<DashboardButton>()->Kind = kind; });
}

// Three rows of small buttons in the top right corner, clear of the timer and the gauge; the
// indicators carry their glows and the play keys press them.
Row Dashboard() {
    using K = DashboardKind;
    return Element("Dashboard", {{0.64f, 0.78f}, {1, 1}, {0, 0}, {0, 0}},
                   {
                       Dash(K::EngineStart, "EngineStart", "ENG", 0),
                       Dash(K::Headlights, "Headlights", "LAMP", 1),
                       Dash(K::LeftIndicator, "LeftIndicator", "<", 2)
                           .Into(Field(&PlayKeys::LeftIndicator))
                           .Holding({Glow("LeftSignalGlow", &PlayUI::LeftSignalGlow)}),
                       Dash(K::HazardLights, "HazardLights", "/!\\", 3)
                           .Into(Field(&PlayKeys::HazardLights))
                           .Holding({Glow("HazardLightGlow", &PlayUI::HazardLightGlow)}),
                       Dash(K::RightIndicator, "RightIndicator", ">", 4)
                           .Into(Field(&PlayKeys::RightIndicator))
                           .Holding({Glow("RightSignalGlow", &PlayUI::RightSignalGlow)}),
                       Dash(K::GearDown, "GearDown", "G-", 5),
                       Dash(K::Neutral, "Neutral", "N", 6),
                       Dash(K::GearUp, "GearUp", "G+", 7),
                       Dash(K::Abs, "Abs", "ABS", 8),
                       Dash(K::Esp, "Esp", "ESP", 9),
                       Dash(K::Tcs, "Tcs", "TCS", 10),
                       Dash(K::SteeringHelper, "SteeringHelper", "HELP", 11),
                       Dash(K::QualityLow, "QualityLow", "LOW", 12),
                       Dash(K::QualityMedium, "QualityMedium", "MED", 13),
                       Dash(K::QualityHigh, "QualityHigh", "HIGH", 14),
                       Dash(K::SlowMotion, "SlowMotion", "SLOW", 15),
                       Dash(K::Record, "Record", "REC", 16),
                       Dash(K::Replay, "Replay", "PLAY", 17),
                   })
        .Into(Field(&PlayKeys::Dashboard));
}

// A mark above the gear slider, over the knob's place for that position, with its glow.
Row GearMark(const std::string& label, int position, Ref<SceneObject> PlayUI::*glow) {
    const float x = (0.5f + static_cast<float>(position)) / 3;
    return Element(
        label, At(x, 1.7f, 44, 44),
        {Label("Text", label, FullScreen(), 24), Glow(label + "Glow", glow, position == 0)});
}

// The gear selector: a slider from D (0, left) through N (0.5) to R (1), with a glow per
// position.
Row GearSelector(Rect r) {
    return SliderRow("Gear", 0, 1, 0, r)
        .Then([](SceneObject* o) {
            o->AddComponent<DashboardButton>()->Kind = DashboardKind::GearSelector;
        })
        .Into(Field(&PlayUI::Gear))
        .Into(Field(&PlayKeys::GearSelector))
        .Into(Field(&PlayKeys::GearSlider))
        .Holding({
            GearMark("D", 0, &PlayUI::DGlow),
            GearMark("N", 1, &PlayUI::NGlow),
            GearMark("R", 2, &PlayUI::RGlow),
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
                Button("OnPauseClick", "II", At(0.04f, 0.93f, 72, 64), Op(&PlayUI::OnPauseClick)),
                Button("OnHeadlightsOnOff", "Lights", At(0.12f, 0.93f, 110, 64),
                       Op(&PlayUI::OnHeadlightsOnOff))
                    .Holding({Glow("HeadlightButtonGlow", &PlayUI::HeadlightButtonGlow)}),
                Button("OnChangeCameraClick", "Camera", At(0.22f, 0.93f, 110, 64),
                       Op(&PlayUI::OnChangeCameraClick)),
                // Held to sound the horn; the horn behaviour plays its clips on this object's
                // source.
                Button("Horn", "Horn", At(0.32f, 0.93f, 110, 64))
                    .Then([](SceneObject* o) {
                        o->AddComponent<engine::AudioSource>();
                        AddHorn(o);
                    })
                    .Into(Field(&PlayKeys::HornButton)),
                // No operation shows the door button: boarding opens the door by itself.
                Button("OpenGateButton", "Open door", At(0.5f, 0.72f, 220, 64),
                       Op(&PlayUI::OnOpenBusDoorClick))
                    .Off()
                    .Into(Field(&PlayUI::OpenGateButton)),
                Dashboard(),
                // The left-hand layout: steering on the left, pedals on the right and the gears
                // above them; everything stays clear of the minimap in the bottom right corner.
                DrivingButton("LeftButton", "<", pkg::MobileButton::Left,
                              At(0.07f, 0.16f, 130, 130), &PlayUI::LeftButton, &View::LeftButton),
                DrivingButton("RightButton", ">", pkg::MobileButton::Right,
                              At(0.19f, 0.16f, 130, 130), &PlayUI::RightButton, &View::RightButton),
                SliderRow("Steering", -1, 1, 0, At(0.13f, 0.18f, 280, 90))
                    .Changes(OnChange(&pkg::MobileControls::SetSteeringWheel))
                    .Then([](SceneObject* o) { o->AddComponent<HeldControl>(); })
                    .Into(Field(&PlayUI::Steering))
                    .Into(Field(&View::Steering)),
                DrivingButton("Brake", "Brake", pkg::MobileButton::Brake,
                              At(0.62f, 0.14f, 120, 150), &PlayUI::Brake, &View::Brake),
                DrivingButton("Gas", "Gas", pkg::MobileButton::Gas, At(0.72f, 0.17f, 110, 200),
                              &PlayUI::Gas, &View::Gas),
                GearSelector(At(0.9f, 0.52f, 210, 60)),
                // The other layouts' places: for the right-hand side the pedals and gears go to
                // the left and the steering to the right; tilt has no steering controls, so its
                // brake takes the corner on the other side from the accelerator.
                Placeholder("GasPositionInRightControl", At(0.07f, 0.17f, 110, 200),
                            &PlayUI::GasPositionInRightControl),
                Placeholder("BrakePositionInRightControl", At(0.17f, 0.14f, 120, 150),
                            &PlayUI::BrakePositionInRightControl),
                Placeholder("BrakePositionInTiltLeftControl", At(0.07f, 0.14f, 120, 150),
                            &PlayUI::BrakePositionInTiltLeftControl),
                Placeholder("BrakePositionInTiltRightControl", At(0.72f, 0.14f, 120, 150),
                            &PlayUI::BrakePositionInTiltRightControl),
                Placeholder("LeftButtonPositionInRightControl", At(0.6f, 0.16f, 130, 130),
                            &PlayUI::LeftButtonPositionInRightControl),
                Placeholder("RightButtonPositionInRightControl", At(0.71f, 0.16f, 130, 130),
                            &PlayUI::RightButtonPositionInRightControl),
                Placeholder("SteeringPositionInRightControl", At(0.655f, 0.18f, 280, 90),
                            &PlayUI::SteeringPositionInRightControl),
                Placeholder("GearPositionInRightControl", At(0.1f, 0.52f, 210, 60),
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
        EndPanel("LevelFailPanel", "Level failed", {LeaveButtons(false)})
            .Into(Field(&PlayUI::LevelFailPanel)),
        EndPanel("TimeUpPanel", "Time up", {LeaveButtons(false)}).Into(Field(&PlayUI::TimeUpPanel)),
        // The completion holder opens on the double-reward offer.
        Element(
            "LevelCompleteMainPanel", FullScreen(),
            {
                EndPanel(
                    "DoubleRewardPanel", "Level complete",
                    {
                        Label("RewardLabel", "Reward", At(0.3f, 0.62f, 240, 44), 28),
                        Label("RewardTextOnRewardPanel", "0", At(0.3f, 0.5f, 240, 60), 44)
                            .Into(Field(&PlayUI::RewardTextOnRewardPanel)),
                        Label("DoubleRewardLabel", "Watch an ad for", At(0.7f, 0.62f, 260, 44), 28),
                        Label("DoubleRewardTextOnRewardPanel", "0", At(0.7f, 0.5f, 240, 60), 44)
                            .Into(Field(&PlayUI::DoubleRewardTextOnRewardPanel)),
                        Button("OnDoubleRewardClick", "Double it", At(0.7f, 0.2f, 240, 64),
                               Op(&PlayUI::OnDoubleRewardClick)),
                        Button("OnCloseDoubleRewardPanel", "No thanks", At(0.3f, 0.2f, 240, 64),
                               Op(&PlayUI::OnCloseDoubleRewardPanel)),
                    })
                    .Active(true)
                    .Then(DropIn)
                    .Into(Field(&PlayUI::DoubleRewardPanel)),
                EndPanel("LevelCompletePanel", "Level complete",
                         {
                             Label("RewardLabel", "Reward", At(0.5f, 0.62f, 240, 44), 28),
                             Label("RewardText", "0", At(0.5f, 0.5f, 300, 60), 44)
                                 .Into(Field(&PlayUI::RewardText)),
                             LeaveButtons(true),
                         })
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
