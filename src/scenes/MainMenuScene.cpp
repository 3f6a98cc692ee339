#include "scenes/MainMenuScene.h"

#include <functional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/ActionManager.h"
#include "game/frontend/CalmFrames.h"
#include "game/frontend/CameraRotate.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuKeys.h"
#include "game/frontend/UI_SlideIn.h"
#include "game/state/DataProvider.h"
#include "scenes/AdsSetup.h"
#include "scenes/DemoModeSetup.h"
#include "scenes/PromoSetup.h"
#include "scenes/UiFactory.h"

namespace scenes {

using engine::Color;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr int kLevelCount = 15;
constexpr float kStandTop = 0.5f;
constexpr Color kBackdrop{0.02f, 0.03f, 0.05f, 0.65f};
constexpr Color kBox{0.08f, 0.1f, 0.14f, 0.95f};
constexpr Color kTrack{0.05f, 0.05f, 0.07f, 1};
constexpr Color kGlow{0.35f, 0.95f, 0.45f, 1};
constexpr Color kDarkText{0.1f, 0.1f, 0.1f, 1};
constexpr Color kClear{0, 0, 0, 0};

std::string Indexed(const std::string& field, size_t i) {
    return field + "[" + std::to_string(i) + "]";
}

// ---- 3D: stand, buses, backdrop ----

SceneObject* Part(SceneObject* parent, const std::string& name, Vector3 at,
                  MeshRenderer::Shape shape, Vector3 size, Color color,
                  Quaternion rotation = Quaternion::Identity()) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->SetLocalPosition(at);
    o->SetLocalRotation(rotation);
    o->AddComponent<MeshRenderer>(shape, size, color);
    return o;
}

// A bus of the play scene's size (2.5 wide, 3 high, 11.5 long) in its paint, origin on the
// stand's top under its middle.
SceneObject* BuildStandBus(SceneObject* parent, size_t index) {
    using Shape = MeshRenderer::Shape;
    const Color paint[] = {
        {0.95f, 0.75f, 0.1f, 1}, {0.2f, 0.55f, 0.9f, 1}, {0.85f, 0.2f, 0.25f, 1}};
    const Color stripe[] = {
        {0.85f, 0.2f, 0.15f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.1f, 0.1f, 0.12f, 1}};
    const Color glass{0.12f, 0.17f, 0.25f, 1};
    const Color tyre{0.08f, 0.08f, 0.08f, 1};
    SceneObject* bus = SceneObject::Create(Indexed("Vehicles", index), parent);
    bus->SetLocalPosition({0, kStandTop, 0});
    // Nose towards the camera's left, so the side and the windscreen both show.
    bus->SetLocalRotation(Quaternion::Euler(0, -125, 0));
    bus->SetActive(false);
    Part(bus, "Body", {0, 1.85f, 0}, Shape::Box, {2.5f, 2.7f, 11.5f}, paint[index % 3]);
    Part(bus, "Stripe", {0, 1.25f, 0}, Shape::Box, {2.54f, 0.28f, 11.54f}, stripe[index % 3]);
    Part(bus, "Windows", {0, 2.35f, -0.5f}, Shape::Box, {2.56f, 0.9f, 9.8f}, glass);
    Part(bus, "Windscreen", {0, 2.1f, 5.74f}, Shape::Box, {2.3f, 1.4f, 0.06f}, glass);
    Part(bus, "Roof", {0, 3.24f, 0}, Shape::Box, {2.3f, 0.12f, 10.8f}, {0.93f, 0.93f, 0.93f, 1});
    Part(bus, "LeftHeadlight", {-0.85f, 0.95f, 5.76f}, Shape::Box, {0.45f, 0.25f, 0.04f},
         {1, 0.98f, 0.8f, 1});
    Part(bus, "RightHeadlight", {0.85f, 0.95f, 5.76f}, Shape::Box, {0.45f, 0.25f, 0.04f},
         {1, 0.98f, 0.8f, 1});
    // Hazard lamps at the front corners flash while the bus stands on show.
    for (float x : {-1.15f, 1.15f}) {
        SceneObject* lamp = Part(bus, x < 0 ? "LeftIndicator" : "RightIndicator", {x, 1.3f, 5.77f},
                                 Shape::Box, {0.2f, 0.16f, 0.04f}, {1, 0.55f, 0.05f, 1});
        lamp->AddComponent<ActionManager>()->actionType = TweenActionType::BLINK;
    }
    const Quaternion axle = Quaternion::Euler(0, 0, 90);
    const float wheelZ[] = {3.9f, -3.6f};
    for (int w = 0; w < 4; ++w) {
        const float x = w % 2 ? 1.1f : -1.1f;
        Part(bus, "Wheel" + std::to_string(w), {x, 0.55f, wheelZ[w / 2]}, Shape::Cylinder,
             {1.1f, 0.42f, 1.1f}, tyre, axle);
    }
    return bus;
}

// One backdrop of city blocks behind the stand; the sets differ in heights and colours.
SceneObject* BuildBuildingSet(SceneObject* parent, size_t set) {
    using Shape = MeshRenderer::Shape;
    const Color palettes[][3] = {
        {{0.82f, 0.72f, 0.55f, 1}, {0.74f, 0.62f, 0.47f, 1}, {0.9f, 0.84f, 0.7f, 1}},
        {{0.9f, 0.9f, 0.88f, 1}, {0.55f, 0.7f, 0.58f, 1}, {0.78f, 0.8f, 0.82f, 1}},
        {{0.68f, 0.36f, 0.28f, 1}, {0.78f, 0.5f, 0.38f, 1}, {0.6f, 0.55f, 0.5f, 1}},
    };
    const float heights[][6] = {
        {9, 14, 7, 18, 11, 8}, {22, 8, 12, 6, 26, 10}, {6, 10, 16, 9, 13, 20}};
    SceneObject* group = SceneObject::Create(Indexed("PakistanBuildings", set), parent);
    group->SetActive(false);
    for (int k = 0; k < 12; ++k) {
        const float h = heights[set % 3][k % 6];
        const float x = -46 + 8.4f * static_cast<float>(k);
        const float z = 30 + 7 * static_cast<float>(k % 3);
        Part(group, "Block" + std::to_string(k), {x, h / 2, z}, Shape::Box, {7, h, 7},
             palettes[set % 3][k % 3]);
    }
    if (set % 3 == 1) {
        // A tall minaret over the skyline of the second set.
        Part(group, "Tower", {6, 17, 48}, Shape::Cylinder, {3, 34, 3}, {0.92f, 0.92f, 0.9f, 1});
        Part(group, "TowerTop", {6, 35, 48}, Shape::Sphere, {3.6f, 3.6f, 3.6f},
             {0.85f, 0.85f, 0.82f, 1});
    }
    return group;
}

void BuildShowroom(MainMenu* menu) {
    using Shape = MeshRenderer::Shape;
    SceneObject* room = SceneObject::Create("Showroom");
    Part(room, "Ground", {0, 0, 0}, Shape::Plane, {240, 0, 240}, {0.36f, 0.42f, 0.34f, 1});
    Part(room, "Road", {0, 0.01f, 16}, Shape::Plane, {240, 0, 10}, {0.22f, 0.22f, 0.24f, 1});
    SceneObject* stand = Part(room, "Stand", {0, kStandTop / 2, 0}, Shape::Cylinder,
                              {16, kStandTop, 16}, {0.3f, 0.32f, 0.36f, 1});
    Part(stand, "StandTop", {0, kStandTop / 2, 0}, Shape::Cylinder, {15, 0.04f, 15},
         {0.55f, 0.58f, 0.62f, 1});

    // The showcase camera circles the bus on the stand; with no target of its own it makes
    // "Cam Target" its starting distance ahead, which is the middle of the bus.
    SceneObject* cam = SceneObject::Create("MenuCamera", room);
    const Vector3 eye{0, 4.2f, -14.5f}, target{0, 1.7f, 0};
    cam->SetLocalPosition(eye);
    cam->SetLocalRotation(Quaternion::LookRotation(target - eye));
    cam->AddComponent<engine::Camera>()->farClipPlane = 400;
    auto* orbit = cam->AddComponent<CameraRotate>();
    orbit->averageDistance = Vector3::Distance(eye, target);
    orbit->minDistance = 8;  // not into the bus
    orbit->maxDistance = 24;

    const auto buses = DataProvider::GetVehiclesDataList();
    for (size_t i = 0; i < buses.size(); ++i) menu->Vehicles.emplace_back(BuildStandBus(room, i));
    for (size_t s = 0; s < 3; ++s) menu->PakistanBuildings.emplace_back(BuildBuildingSet(room, s));
}

// ---- UI ----

// A button's press calls the menu's operation with the button's fixed arguments.
template <class... Params, class... Args>
std::function<void()> Call(MainMenu* menu, void (MainMenu::*op)(Params...), Args... args) {
    Ref<MainMenu> self(menu);
    return [self, op, args...] {
        if (MainMenu* m = self.Get()) (m->*op)(args...);
    };
}

SceneObject* Panel(SceneObject* parent, const std::string& name, bool active, Rect r,
                   Color color = kBox) {
    SceneObject* panel = MakePanel(parent, name, active, r);
    panel->GetComponent<engine::Image>()->color = color;
    return panel;
}

// A panel eased in from off-screen each time it opens; 0.3 a frame leaves under a pixel after
// half a second.
void SlideIn(SceneObject* panel, SlideType from) {
    auto* slide = panel->AddComponent<UI_SlideIn>();
    slide->slideType = from;
    slide->smooth = 0.3f;
}

void Act(SceneObject* object, TweenActionType type) {
    object->AddComponent<ActionManager>()->actionType = type;
}

// An overlay: a dimmed full-screen backdrop (named, it is the panel) that keeps presses off the
// panels below, with a box in the middle that holds the content.
SceneObject* Overlay(SceneObject* parent, const std::string& name, float w, float h,
                     SceneObject** box) {
    SceneObject* backdrop = Panel(parent, name, false, FullScreen(), kBackdrop);
    *box = Panel(backdrop, "Frame", true, At(0.5f, 0.5f, w, h));
    return backdrop;
}

SceneObject* Label(SceneObject* parent, const std::string& name, const std::string& text, Rect r,
                   int size = 26) {
    return MakeText(parent, name, text, r, size)->Owner();
}

// A highlight ring drawn behind a choice button, a little larger than it.
SceneObject* Glow(SceneObject* parent, const std::string& name, Rect button, bool on) {
    button.size = {button.size.x + 14, button.size.y + 14};
    engine::Image* ring = MakeImage(parent, name, button);
    ring->color = kGlow;
    ring->raycastTarget = false;
    ring->Owner()->SetActive(on);
    return ring->Owner();
}

// A choice button with its glow; the glow is made first so that it shows around the button.
void Choice(SceneObject* parent, Ref<SceneObject>& glowField, const std::string& glowName,
            const std::string& name, const std::string& label, Rect r, std::function<void()> fn,
            bool on) {
    glowField = Glow(parent, glowName, r, on);
    MakeButton(parent, name, label, std::move(fn), r);
}

// A toggle's tick: a dark box at the button's right end with the green tick inside.
SceneObject* Tick(engine::Button* button, const std::string& name, bool on) {
    engine::Image* box = MakeImage(button->Owner(), "TickBox", At(0.88f, 0.5f, 36, 36));
    box->color = kTrack;
    box->raycastTarget = false;
    engine::Image* tick = MakeImage(box->Owner(), name, At(0.5f, 0.5f, 24, 24));
    tick->color = kGlow;
    tick->raycastTarget = false;
    tick->Owner()->SetActive(on);
    return tick->Owner();
}

engine::Image* StatBar(SceneObject* parent, const std::string& label, const std::string& field,
                       float y) {
    engine::Text* name = MakeText(parent, label + "Label", label, At(0.22f, y, 120, 36), 24);
    name->align = engine::Text::Align::Left;
    engine::Image* track = MakeImage(parent, label + "Bar", At(0.64f, y, 180, 20));
    track->color = kTrack;
    track->raycastTarget = false;
    engine::Image* fill = MakeImage(track->Owner(), field, FullScreen());
    fill->color = {0.3f, 0.8f, 0.95f, 1};
    fill->raycastTarget = false;
    fill->SetFillAmount(0);
    return fill;
}

void BuildMainPanel(SceneObject* canvas, MainMenu* m) {
    SceneObject* panel = Panel(canvas, "MainMenuPanel", true, FullScreen(), kClear);
    m->MainMenuPanel = panel;
    SlideIn(panel, SlideType::FromBottom);
    Label(panel, "Title", "rallybus", At(0.5f, 0.89f, 640, 96), 72);
    Act(MakeButton(panel, "OnMainMenuPlayClick", "Play", Call(m, &MainMenu::OnMainMenuPlayClick),
                   At(0.14f, 0.64f, 260, 84))
            ->Owner(),
        TweenActionType::SCALE);
    MakeButton(panel, "OnSettingsClick", "Settings", Call(m, &MainMenu::OnSettingsClick),
               At(0.14f, 0.51f, 240, 60));
    MakeButton(panel, "OnShopButtonClick", "Shop", Call(m, &MainMenu::OnShopButtonClick),
               At(0.14f, 0.41f, 240, 60));
    MakeButton(panel, "OnFreeCoinsBtnClick", "Free coins", Call(m, &MainMenu::OnFreeCoinsBtnClick),
               At(0.14f, 0.31f, 240, 60));
    MakeButton(panel, "MoreGames", "More games", Call(m, &MainMenu::MoreGames),
               At(0.33f, 0.07f, 200, 54));
    MakeButton(panel, "RateUs", "Rate us", Call(m, &MainMenu::RateUs), At(0.5f, 0.07f, 200, 54));
    MakeButton(panel, "OnPrivacyClick", "Privacy", Call(m, &MainMenu::OnPrivacyClick),
               At(0.67f, 0.07f, 200, 54));
    MakeButton(panel, "OnExitButtonClick", "Exit", Call(m, &MainMenu::OnExitButtonClick),
               At(0.92f, 0.07f, 150, 54));
}

void BuildShowroomPanel(SceneObject* canvas, MainMenu* m) {
    SceneObject* panel = Panel(canvas, "VehicleSelectionPanel", false, FullScreen(), kClear);
    m->VehicleSelectionPanel = panel;
    SlideIn(panel, SlideType::FromRight);
    Label(panel, "Title", "Choose your bus", At(0.5f, 0.9f, 600, 70), 48);
    MakeButton(panel, "OnBackClick(0)", "Back", Call(m, &MainMenu::OnBackClick, 0),
               At(0.07f, 0.93f, 140, 56));
    MakeButton(panel, "OnVehicleSelectionLeftArrowButtonClicked", "<",
               Call(m, &MainMenu::OnVehicleSelectionLeftArrowButtonClicked),
               At(0.27f, 0.5f, 84, 84));
    MakeButton(panel, "OnVehicleSelectionRightArrowButtonClicked", ">",
               Call(m, &MainMenu::OnVehicleSelectionRightArrowButtonClicked),
               At(0.73f, 0.5f, 84, 84));

    SceneObject* stats = Panel(panel, "Stats", true, At(0.12f, 0.55f, 300, 170));
    m->SpeedFillBar = StatBar(stats, "Speed", "SpeedFillBar", 0.78f);
    m->BrakeFillBar = StatBar(stats, "Brake", "BrakeFillBar", 0.5f);
    m->GripFillBar = StatBar(stats, "Grip", "GripFillBar", 0.22f);

    engine::Button* play =
        MakeButton(panel, "PlayButtonOnVehicleSelection", "Play",
                   Call(m, &MainMenu::OnVehicleSelectionPlayClick), At(0.5f, 0.1f, 260, 80));
    m->PlayButtonOnVehicleSelection = play->Owner();
    Act(play->Owner(), TweenActionType::SCALE);

    SceneObject* lock = Panel(panel, "LockPanel", false, At(0.5f, 0.13f, 560, 150));
    m->LockPanel = lock;
    Label(lock, "Locked", "Locked", At(0.2f, 0.75f, 200, 44), 30);
    Label(lock, "PriceLabel", "Price", At(0.2f, 0.35f, 120, 40), 24);
    m->VehiclePriceText = MakeText(lock, "VehiclePriceText", "0", At(0.2f, 0.15f, 200, 44), 30);
    MakeButton(lock, "OnBuyVehicleButtonClicked", "Buy",
               Call(m, &MainMenu::OnBuyVehicleButtonClicked), At(0.5f, 0.5f, 150, 64));
    MakeButton(lock, "OnTryVehicleClick", "Try (ad)", Call(m, &MainMenu::OnTryVehicleClick),
               At(0.8f, 0.5f, 170, 64));
}

void BuildLevelsPanel(SceneObject* canvas, MainMenu* m) {
    SceneObject* panel =
        Panel(canvas, "LevelsPanel", false, FullScreen(), {0.05f, 0.07f, 0.1f, 0.55f});
    m->LevelsPanel = panel;
    SlideIn(panel, SlideType::FromRight);
    Label(panel, "Title", "Choose a level", At(0.5f, 0.9f, 600, 70), 48);
    MakeButton(panel, "OnBackClick(1)", "Back", Call(m, &MainMenu::OnBackClick, 1),
               At(0.07f, 0.93f, 140, 56));
    MakeButton(panel, "OnLevelSelectionLeftArrowButtonClicked", "<",
               Call(m, &MainMenu::OnLevelSelectionLeftArrowButtonClicked),
               At(0.17f, 0.52f, 84, 84));
    MakeButton(panel, "OnLevelSelectionRightArrowButtonClicked", ">",
               Call(m, &MainMenu::OnLevelSelectionRightArrowButtonClicked),
               At(0.83f, 0.52f, 84, 84));
    for (size_t i = 0; i < kLevelCount; ++i) {
        SceneObject* card = Panel(panel, Indexed("Levels", i), false, At(0.5f, 0.52f, 760, 330));
        Label(card, "Title", "Level " + std::to_string(i + 1), At(0.5f, 0.84f, 500, 60), 44);
        Label(card, "Description", "", At(0.5f, 0.46f, 700, 140), 26);
        SceneObject* lock =
            Panel(card, "Lock", false, At(0.5f, 0.12f, 300, 50), {0.6f, 0.15f, 0.12f, 0.95f});
        Label(lock, "Text", "Locked", FullScreen(), 28);
        m->Levels.emplace_back(card);
    }
    engine::Button* play =
        MakeButton(panel, "PlayButtonOnLevelSelection", "Play",
                   Call(m, &MainMenu::OnLevelSelectionPlayButtonClick), At(0.5f, 0.1f, 260, 80));
    m->PlayButtonOnLevelSelection = play->Owner();
    Act(play->Owner(), TweenActionType::SCALE);
}

SceneObject* SettingsPage(SceneObject* settings, const std::string& name, const std::string& title,
                          bool active, MainMenu* m) {
    SceneObject* page = Panel(settings, name, active, At(0.5f, 0.5f, 620, 480));
    Label(page, "Title", title, At(0.5f, 0.9f, 500, 60), 40);
    if (name != "SettingsMainButtonsPanel")
        MakeButton(page, "OnBackClick(2)", "Back", Call(m, &MainMenu::OnBackClick, 2),
                   At(0.5f, 0.09f, 180, 56));
    return page;
}

void BuildSettingsPanel(SceneObject* canvas, MainMenu* m) {
    SceneObject* settings = Panel(canvas, "SettingsPanel", false, FullScreen(), kBackdrop);
    m->SettingsPanel = settings;
    SlideIn(settings, SlideType::FromTop);

    SceneObject* main = SettingsPage(settings, "SettingsMainButtonsPanel", "Settings", true, m);
    m->SettingsMainButtonsPanel = main;
    MakeButton(main, "OnSoundClick", "Sound", Call(m, &MainMenu::OnSoundClick),
               At(0.5f, 0.72f, 300, 60));
    MakeButton(main, "OnControlsClick", "Controls", Call(m, &MainMenu::OnControlsClick),
               At(0.5f, 0.57f, 300, 60));
    MakeButton(main, "OnGraphicsClick", "Graphics", Call(m, &MainMenu::OnGraphicsClick),
               At(0.5f, 0.42f, 300, 60));
    MakeButton(main, "OnOptimizationClick", "Optimization", Call(m, &MainMenu::OnOptimizationClick),
               At(0.5f, 0.27f, 300, 60));
    MakeButton(main, "OnBackClick(4)", "Close", Call(m, &MainMenu::OnBackClick, 4),
               At(0.5f, 0.09f, 180, 56));

    // The glows start as a first start shows them; the menu's set-up lights the stored ones.
    SceneObject* sound = SettingsPage(settings, "SoundPanel", "Sound", false, m);
    m->SoundPanel = sound;
    Label(sound, "SoundLabel", "Sound", At(0.5f, 0.76f, 300, 40));
    Choice(sound, m->SoundOnGlow, "SoundOnGlow", "SetSound(1)", "On", At(0.32f, 0.64f, 180, 56),
           Call(m, &MainMenu::SetSound, 1), true);
    Choice(sound, m->SoundOffGlow, "SoundOffGlow", "SetSound(0)", "Off", At(0.68f, 0.64f, 180, 56),
           Call(m, &MainMenu::SetSound, 0), false);
    Label(sound, "MusicLabel", "Music", At(0.5f, 0.47f, 300, 40));
    Choice(sound, m->DefaultGlow, "DefaultGlow", "SetMusic(0)", "In order",
           At(0.32f, 0.35f, 180, 56), Call(m, &MainMenu::SetMusic, 0), true);
    Choice(sound, m->RandomGlow, "RandomGlow", "SetMusic(1)", "Shuffle", At(0.68f, 0.35f, 180, 56),
           Call(m, &MainMenu::SetMusic, 1), false);

    SceneObject* controls = SettingsPage(settings, "ControlsPanel", "Controls", false, m);
    m->ControlsPanel = controls;
    Label(controls, "TypeLabel", "Driving controls", At(0.5f, 0.76f, 400, 40));
    Choice(controls, m->TouchControlGlow, "TouchControlGlow", "SetControl(0)", "Buttons",
           At(0.2f, 0.64f, 160, 56), Call(m, &MainMenu::SetControl, 0), true);
    Choice(controls, m->SteeringControlGlow, "SteeringControlGlow", "SetControl(1)", "Wheel",
           At(0.5f, 0.64f, 160, 56), Call(m, &MainMenu::SetControl, 1), false);
    Choice(controls, m->TiltControlGlow, "TiltControlGlow", "SetControl(2)", "Tilt",
           At(0.8f, 0.64f, 160, 56), Call(m, &MainMenu::SetControl, 2), false);
    Label(controls, "SideLabel", "Steering side", At(0.5f, 0.47f, 400, 40));
    Choice(controls, m->LeftControlGlow, "LeftControlGlow", "SetControlSide(0)", "Left",
           At(0.32f, 0.35f, 180, 56), Call(m, &MainMenu::SetControlSide, 0), true);
    Choice(controls, m->RightControlGlow, "RightControlGlow", "SetControlSide(1)", "Right",
           At(0.68f, 0.35f, 180, 56), Call(m, &MainMenu::SetControlSide, 1), false);

    SceneObject* graphics = SettingsPage(settings, "GraphicsPanel", "Graphics", false, m);
    m->GraphicsPanel = graphics;
    Label(graphics, "QualityLabel", "Quality", At(0.5f, 0.76f, 300, 40));
    Choice(graphics, m->LowGlow, "LowGlow", "SetQuality(0)", "Low", At(0.2f, 0.64f, 160, 56),
           Call(m, &MainMenu::SetQuality, 0), false);
    Choice(graphics, m->MediumGlow, "MediumGlow", "SetQuality(1)", "Medium",
           At(0.5f, 0.64f, 160, 56), Call(m, &MainMenu::SetQuality, 1), true);
    Choice(graphics, m->HighGlow, "HighGlow", "SetQuality(2)", "High", At(0.8f, 0.64f, 160, 56),
           Call(m, &MainMenu::SetQuality, 2), false);
    Label(graphics, "CameraFarLabel", "View distance", At(0.5f, 0.47f, 400, 40));
    engine::Slider* far =
        MakeSlider(graphics, "CameraFarSlider", 100, 1000, 250, At(0.5f, 0.36f, 420, 36));
    far->Owner()->GetComponent<engine::Image>()->color = kTrack;
    far->AddListener([self = Ref<MainMenu>(m)](float) {
        if (MainMenu* menu = self.Get()) menu->OnCameraFarValueChange();
    });
    m->CameraFarSlider = far;

    SceneObject* optimization =
        SettingsPage(settings, "OptimizationPanel", "Optimization", false, m);
    m->OptimizationPanel = optimization;
    m->TrafficTick = Tick(MakeButton(optimization, "SetTraffic", "Traffic",
                                     Call(m, &MainMenu::SetTraffic), At(0.5f, 0.7f, 340, 60)),
                          "TrafficTick", true);
    m->MapTick = Tick(MakeButton(optimization, "SetMiniMap", "Minimap",
                                 Call(m, &MainMenu::SetMiniMap), At(0.5f, 0.54f, 340, 60)),
                      "MapTick", true);
    m->ArrowTick = Tick(MakeButton(optimization, "SetArrow", "Guide arrow",
                                   Call(m, &MainMenu::SetArrow), At(0.5f, 0.38f, 340, 60)),
                        "ArrowTick", false);
}

// A shop row: what it is, its price label, and a buy button that sells nothing.
void ShopRow(SceneObject* page, float y, const std::string& what, Ref<engine::Text>& priceField,
             const std::string& priceName, const std::string& price, const std::string& buyName,
             std::function<void()> buy) {
    engine::Text* item = MakeText(page, buyName + "Item", what, At(0.3f, y, 320, 44), 26);
    item->align = engine::Text::Align::Left;
    priceField = MakeText(page, priceName, price, At(0.62f, y, 160, 44), 26);
    MakeButton(page, buyName, "Buy", std::move(buy), At(0.85f, y, 120, 50));
}

void BuildShopPanel(SceneObject* canvas, MainMenu* m) {
    SceneObject* box = nullptr;
    m->ShopPanel = Overlay(canvas, "ShopPanel", 760, 520, &box);
    SlideIn(box, SlideType::FromBottom);
    Label(box, "Title", "Shop", At(0.5f, 0.92f, 400, 56), 40);
    Choice(box, m->CoinsButtonGlow, "CoinsButtonGlow", "OnCoinsOffersButtonClick", "Coins",
           At(0.25f, 0.79f, 180, 54), Call(m, &MainMenu::OnCoinsOffersButtonClick), true);
    Choice(box, m->VehiclesButtonGlow, "VehiclesButtonGlow", "OnVehiclesOffersButtonClick", "Buses",
           At(0.5f, 0.79f, 180, 54), Call(m, &MainMenu::OnVehiclesOffersButtonClick), false);
    Choice(box, m->MegaOffersButtonGlow, "MegaOffersButtonGlow", "OnMegaOffersButtonClick",
           "Offers", At(0.75f, 0.79f, 180, 54), Call(m, &MainMenu::OnMegaOffersButtonClick), false);
    const Rect pageRect{{0.04f, 0.16f}, {0.96f, 0.7f}, {0, 0}, {0, 0}};

    SceneObject* coins = MakeElement(box, "CoinsOffersPanel", pageRect);
    m->CoinsOffersPanel = coins;
    ShopRow(coins, 0.85f, "1,000 coins", m->CoinsBundleOneInLocalCurrencyText,
            "CoinsBundleOneInLocalCurrencyText", "$0.99", "BuyCoinsBundleOne",
            Call(m, &MainMenu::BuyCoinsBundleOne));
    ShopRow(coins, 0.6f, "5,000 coins", m->CoinsBundleTwoInLocalCurrencyText,
            "CoinsBundleTwoInLocalCurrencyText", "$3.99", "BuyCoinsBundleTwo",
            Call(m, &MainMenu::BuyCoinsBundleTwo));
    ShopRow(coins, 0.35f, "12,000 coins", m->CoinsBundleThreeInLocalCurrencyText,
            "CoinsBundleThreeInLocalCurrencyText", "$7.99", "BuyCoinsBundleThree",
            Call(m, &MainMenu::BuyCoinsBundleThree));
    ShopRow(coins, 0.1f, "30,000 coins", m->CoinsBundleFourInLocalCurrencyText,
            "CoinsBundleFourInLocalCurrencyText", "$14.99", "BuyCoinsBundleFour",
            Call(m, &MainMenu::BuyCoinsBundleFour));

    SceneObject* buses = MakeElement(box, "VehiclesOffersPanel", pageRect);
    buses->SetActive(false);
    m->VehiclesOffersPanel = buses;
    ShopRow(buses, 0.75f, "Bus 2", m->VehicleTwoInLocalCurrencyText,
            "VehicleTwoInLocalCurrencyText", "$1.99", "BuyBusTwo", Call(m, &MainMenu::BuyBusTwo));
    ShopRow(buses, 0.45f, "Bus 3", m->VehicleThreeInLocalCurrencyText,
            "VehicleThreeInLocalCurrencyText", "$2.99", "BuyBusThree",
            Call(m, &MainMenu::BuyBusThree));

    SceneObject* mega = MakeElement(box, "MegaOffersPanel", pageRect);
    mega->SetActive(false);
    m->MegaOffersPanel = mega;
    ShopRow(mega, 0.85f, "Mega offer", m->MegaOfferInLocalCurrencyText,
            "MegaOfferInLocalCurrencyText", "$19.99", "BuyMegaOffer",
            Call(m, &MainMenu::BuyMegaOffer));
    ShopRow(mega, 0.6f, "Remove ads", m->RemoveAdsInLocalCurrencyText,
            "RemoveAdsInLocalCurrencyText", "$2.99", "BuyRemoveAds",
            Call(m, &MainMenu::BuyRemoveAds));
    ShopRow(mega, 0.35f, "Best pack", m->BestPackInLocalCurrencyText, "BestPackInLocalCurrencyText",
            "$9.99", "BuyBestPack", Call(m, &MainMenu::BuyBestPack));
    ShopRow(mega, 0.1f, "Value pack", m->ValuePackInLocalCurrencyText,
            "ValuePackInLocalCurrencyText", "$4.99", "BuyValuePack",
            Call(m, &MainMenu::BuyValuePack));

    Label(box, "Note", "The store is not open yet: nothing is charged.", At(0.5f, 0.1f, 600, 30),
          20);
    MakeButton(box, "OnBackClick(3)", "Close", Call(m, &MainMenu::OnBackClick, 3),
               At(0.88f, 0.92f, 140, 50));
}

void BuildOverlays(SceneObject* canvas, MainMenu* m) {
    SceneObject* box = nullptr;
    m->FreeCoinsPanel = Overlay(canvas, "FreeCoinsPanel", 620, 300, &box);
    Label(box, "Title", "Free coins", At(0.5f, 0.84f, 400, 56), 40);
    Label(box, "Question", "Watch a short video for 300 coins?", At(0.5f, 0.58f, 560, 50), 28);
    MakeButton(box, "OnFreeCoinsYesNoBtnClick(Yes)", "Watch",
               Call(m, &MainMenu::OnFreeCoinsYesNoBtnClick, std::string("Yes")),
               At(0.7f, 0.2f, 200, 62));
    MakeButton(box, "OnFreeCoinsYesNoBtnClick(No)", "No thanks",
               Call(m, &MainMenu::OnFreeCoinsYesNoBtnClick, std::string("No")),
               At(0.3f, 0.2f, 200, 62));

    m->ExitPanel = Overlay(canvas, "ExitPanel", 560, 280, &box);
    Label(box, "Question", "Leave the game?", At(0.5f, 0.7f, 500, 60), 36);
    engine::Button* yes = MakeButton(box, "YesButtonOnExit", "",
                                     Call(m, &MainMenu::OnExitYesNoButtonClick, std::string("Yes")),
                                     At(0.3f, 0.25f, 200, 62));
    engine::Text* timer = MakeText(yes->Owner(), "TimerOnYesButton", "Yes", FullScreen(), 26);
    timer->color = kDarkText;
    m->YesButtonOnExit = yes;
    m->TimerOnYesButton = timer;
    MakeButton(box, "OnExitYesNoButtonClick(No)", "No",
               Call(m, &MainMenu::OnExitYesNoButtonClick, std::string("No")),
               At(0.7f, 0.25f, 200, 62));

    m->RewardedInterPopup = Overlay(canvas, "RewardedInterPopup", 600, 300, &box);
    Label(box, "Title", "Free coins", At(0.5f, 0.84f, 400, 56), 40);
    Label(box, "Offer", "A video earns you 300 coins", At(0.5f, 0.62f, 540, 44), 28);
    m->RewardedInterTimerText =
        MakeText(box, "RewardedInterTimerText", "", At(0.5f, 0.44f, 400, 44), 30);
    MakeButton(box, "OnSkipRewardedInterBtnClick", "Skip",
               Call(m, &MainMenu::OnSkipRewardedInterBtnClick), At(0.5f, 0.17f, 180, 56));

    // Messages over a strip at the top; only the strip takes presses while one shows.
    SceneObject* popup = Panel(canvas, "PopupPanel", false, At(0.5f, 0.8f, 660, 90));
    m->PopupPanel = popup;
    struct Message {
        Ref<SceneObject> MainMenu::*field;
        const char* name;
        const char* text;
    };
    const Message messages[] = {
        {&MainMenu::CoinsPackOne, "CoinsPackOne", "1,000 coins added"},
        {&MainMenu::CoinsPackTwo, "CoinsPackTwo", "5,000 coins added"},
        {&MainMenu::CoinsPackThree, "CoinsPackThree", "12,000 coins added"},
        {&MainMenu::CoinsPackFour, "CoinsPackFour", "30,000 coins added"},
        {&MainMenu::NewVehicleUnlocked, "NewVehicleUnlocked", "New bus unlocked!"},
        {&MainMenu::TryNewVehicle, "TryNewVehicle", "The bus is yours for your next rides"},
        {&MainMenu::AdsRemoved, "AdsRemoved", "Ads removed"},
        {&MainMenu::BestPack, "BestPack", "Best pack added"},
        {&MainMenu::ValuePack, "ValuePack", "Value pack added"},
        {&MainMenu::MegaOffer, "MegaOffer", "Mega offer added"},
        {&MainMenu::EarnedCoins, "EarnedCoins", "You earned 300 coins!"},
        {&MainMenu::NoAd, "NoAd", "No video is available right now"},
        {&MainMenu::CannotProcessPurchasePopup, "CannotProcessPurchasePopup",
         "The purchase could not be completed"},
    };
    for (const Message& msg : messages) {
        SceneObject* o = Label(popup, msg.name, msg.text, FullScreen(), 30);
        o->SetActive(false);
        m->*msg.field = o;
    }

    SceneObject* loading =
        Panel(canvas, "LoadingPanel", false, FullScreen(), {0.05f, 0.06f, 0.09f, 1});
    m->LoadingPanel = loading;
    Label(loading, "Title", "rallybus", At(0.5f, 0.62f, 600, 90), 64);
    Label(loading, "Text", "Loading...", At(0.5f, 0.45f, 400, 60), 36);
}

}  // namespace

void BuildMainMenuScene(engine::Scene&) {
    SceneObject* root = SceneObject::Create("MainMenu");
    auto* menu = root->AddComponent<MainMenu>();
    menu->MoreGamesLink = "https://rallybus.example/more-games";
    // The same page the ad manager's privacy button opens.
    menu->PrivacyLink = engine::Settings::GetOr("privacy-link", kDefaultPrivacyLink);

    BuildShowroom(menu);
    AddDemoMode();

    SceneObject* canvas = MakeCanvas("Canvas", root);
    BuildMainPanel(canvas, menu);
    BuildShowroomPanel(canvas, menu);
    BuildLevelsPanel(canvas, menu);
    // Over the three main panels, under the overlays.
    Label(canvas, "CoinsLabel", "Coins", At(0.81f, 0.94f, 110, 44), 26);
    menu->TotalCash = MakeText(canvas, "TotalCash", "0", At(0.92f, 0.94f, 160, 50), 34);
    engine::Image* coin = MakeImage(canvas, "CoinIcon", At(0.74f, 0.94f, 40, 40));
    coin->color = {0.96f, 0.78f, 0.2f, 1};
    Act(coin->Owner(), TweenActionType::ROTATE360);
    BuildSettingsPanel(canvas, menu);
    BuildShopPanel(canvas, menu);
    BuildOverlays(canvas, menu);
    BuildPromotion(canvas, menu);
    root->AddComponent<MenuKeys>()->Canvas = canvas;
    root->AddComponent<CalmFrames>();
}

}  // namespace scenes
