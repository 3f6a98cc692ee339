/*
 * Builds the main menu in two layers: a 3D showroom, with buses on a stand in front of city
 * blocks, and a canvas of panels over it. Small helpers write the panels as nested rows, and
 * MenuScreen joins them into one static table that BuildScreen turns into objects. The rows name
 * click handlers and target fields through pointers to members of MainMenu and DesktopSettings,
 * which ties the table to the code behind it. BuildMainMenuScene adds the MainMenu component
 * first, because the showroom fills its lists and the rows refer to its members; the key handling
 * comes after the canvas it needs.
 */
#include "scenes/MainMenuScene.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/mesh/Patterns.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/frontend/ActionManager.h"
#include "game/frontend/CalmFrames.h"
#include "game/frontend/CameraRotate.h"
#include "game/frontend/DesktopSettings.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuKeys.h"
#include "game/frontend/ShowroomName.h"
#include "game/frontend/UI_SlideIn.h"
#include "game/state/DataProvider.h"
#include "scenes/AdsSetup.h"
#include "scenes/DemoModeSetup.h"
#include "scenes/FieldNames.h"
#include "scenes/HudSetup.h"
#include "scenes/PromoSetup.h"
#include "scenes/ScreenBuilder.h"
#include "scenes/ScreenTables.h"
#include "scenes/models/BusModels.h"
#include "scenes/models/CityModels.h"
#include "scenes/models/ModelKit.h"

namespace scenes {

using engine::Color;
using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

// Height of the stand above the ground in world units. The drum, the rim lights and the position
// of the buses are computed from it, so changing it moves them together.
constexpr float kStandTop = 0.5f;
// Alpha 0.65 darkens what lies behind an open overlay or the settings panel but leaves it visible.
constexpr Color kBackdrop{0.02f, 0.03f, 0.05f, 0.65f};
constexpr Color kBox{0.08f, 0.1f, 0.14f, 0.95f};
// Shared dark ground of slider tracks, stat bars and tick boxes, against which the fill or the
// tick stands out.
constexpr Color kTrack{0.05f, 0.05f, 0.07f, 1};
// One green serves the rings of chosen options and the ticks of toggles, so both read as the same
// state.
constexpr Color kGlow{0.35f, 0.95f, 0.45f, 1};
constexpr Color kDarkText{0.1f, 0.1f, 0.1f, 1};
// Alpha 0 hides a panel's own picture while its children, which have their own tints, still show.
// That keeps the showroom visible behind the main panel and the bus panel.
constexpr Color kClear{0, 0, 0, 0};

// ---- 3D: stand, buses, backdrop ----

// A bus of the play scene's model on the stand, origin on the stand's top under its middle.
SceneObject* BuildStandBus(SceneObject* parent, size_t index) {
    // The index goes into the object's name and, further down, into the choice of model, so it has
    // to follow the order of the vehicle catalogue that BuildShowroom counts through.
    SceneObject* bus = SceneObject::Create(Indexed("Vehicles", index), parent);
    bus->SetLocalPosition({0, kStandTop, 0});
    // Nose towards the camera's left, so the side and the windscreen both show.
    bus->SetLocalRotation(Quaternion::Euler(0, -125, 0));
    // The buses share one spot on the stand, so each starts hidden. Code that shows one has to
    // hide the one before, or the models would stand inside each other.
    bus->SetActive(false);
    const BusModelParts model = AddBusModel(bus, index, 0);
    // Hazard lamps flash while the bus stands on show.
    for (SceneObject* lamp : {model.leftIndicators, model.rightIndicators}) {
        // The lamps are switched on in their own right while the bus above them is still hidden,
        // so showing the bus is enough to show them too.
        lamp->SetActive(true);
        lamp->AddComponent<ActionManager>()->actionType = TweenActionType::BLINK;
    }
    return bus;
}

// One backdrop of city blocks behind the stand, one mesh a set; the sets differ in heights and
// colours.
SceneObject* BuildBuildingSet(SceneObject* parent, size_t set) {
    // Six heights a row serve twelve blocks: k % 6 runs through the row twice, so in set 1 blocks
    // 0 and 6 are both 22 high. From a fourth set on, set % 3 would start again with the first
    // row.
    const float heights[][6] = {
        {9, 14, 7, 18, 11, 8}, {22, 8, 12, 6, 26, 10}, {6, 10, 16, 9, 13, 20}};
    SceneObject* group = SceneObject::Create(Indexed("PakistanBuildings", set), parent);
    // Hidden at first, because the sets stand on the same ground and would run into each other if
    // shown together.
    group->SetActive(false);
    engine::MeshBuilder blocks;
    for (int k = 0; k < 12; ++k) {
        const float h = heights[set % 3][k % 6];
        // Blocks are 7 wide and 8.4 apart, which leaves a gap of 1.4 between neighbours along x.
        // The line runs from -46 for k = 0 to 46.4 for k = 11, nearly centred on the stand.
        const float x = -46 + 8.4f * static_cast<float>(k);
        // Depth cycles through 30, 37 and 44, so neighbours are staggered instead of forming one
        // flat wall. The nearest faces are at 26.5, behind the road, whose far edge is at 21.
        const float z = 30 + 7 * static_cast<float>(k % 3);
        // A block is placed by its middle, so y = h / 2 puts its foot on the ground: a height of
        // 18 is centred at 9. The last argument starts at set * 5, running from 5 to 16 in set 1,
        // so the same k gets a different value in each set.
        AddBuilding(blocks, {x, h / 2, z}, {7, h, 7}, 0, static_cast<int>(set * 5 + k));
    }
    // At 34 high it tops the tallest block of this set, which is 26. Standing at x = 6, it falls
    // between the blocks of the back line at x = -4 and x = 21.2 and does not cut into them.
    if (set % 3 == 1) {
        // A tall minaret over the skyline of the second set.
        AddBuilding(blocks, {6, 17, 48}, {3, 34, 3}, 0, 0);
    }
    // The pattern belongs to the whole mesh, so whatever went into the builder wears the same
    // windows, the minaret included.
    kit::Piece(group, "Blocks", blocks.Build(engine::patterns::WindowGrid()), {}, true);
    return group;
}

// The showroom's ground, road and turntable, one mesh each.
void BuildShowroomGround(SceneObject* room) {
    namespace shapes = engine::shapes;
    // One builder for each look: grass, road markings, and plain colours for the stand. Shapes in
    // one builder share the pattern given at Build, so these three cannot be merged without losing
    // one.
    engine::MeshBuilder grass, road, stand;
    grass.Add(shapes::Plane(240, 240, {8, 8}), Vector3{}, {1, 1, 1, 1});
    // Lies 0.01 above the grass, since two planes at the same height would flicker against each
    // other. The turn of 90 degrees lays its length of 240 along x, and its width of 10 covers z
    // from 11 to 21, between the edge of the stand at 8 and the buildings.
    road.Add(shapes::Plane(10, 240, {10, 6}),
             engine::Placement{{0, 0.01f, 16}, Quaternion::Euler(0, 90, 0), Vector3::One()});
    // A cylinder is placed by its middle, so half of kStandTop rests the drum on the ground: 0.5
    // high, centred at 0.25.
    stand.Add(shapes::Cylinder(8, kStandTop, 40), Vector3{0, kStandTop / 2, 0},
              {0.3f, 0.32f, 0.36f, 1});
    // The lighter plate is 0.04 thick and centred 0.02 above the drum, so its upper face lies
    // clear of the drum's top instead of sharing its plane. A radius of 7.5 against 8 leaves a
    // darker rim of 0.5.
    stand.Add(shapes::Cylinder(7.5f, 0.04f, 40), Vector3{0, kStandTop + 0.02f, 0},
              {0.55f, 0.58f, 0.62f, 1});
    for (int k = 0; k < 24; ++k) {  // lights round the rim
        // Steps of 15 degrees: k = 6 gives a quarter turn and puts the lamp at (0, 0.35, 7.9). The
        // cast comes before the division, which would otherwise still be in floats but start from
        // an implicit conversion.
        const float a = 2 * 3.14159265f * static_cast<float>(k) / 24;
        // At k = 0 the lamp is centred at radius 7.9 with a half width of 0.15, so it reaches 8.05
        // and sticks out of the drum's side at 8. With a smaller radius the lamps would vanish
        // inside the drum.
        stand.Add(shapes::Box({0.3f, 0.1f, 0.3f}),
                  Vector3{7.9f * std::cos(a), kStandTop * 0.7f, 7.9f * std::sin(a)},
                  {1, 0.95f, 0.7f, 1});
    }
    // The shapes have to be in their builders by this point, because Build makes the mesh from
    // what has been added so far.
    kit::Piece(room, "Ground", grass.Build(engine::patterns::Grass()), {}, true);
    kit::Piece(room, "Road", road.Build(engine::patterns::RoadMarkings()), {}, true);
    kit::Piece(room, "Stand", stand.Build(), {}, true);
}

// Appends to menu->Vehicles and menu->PakistanBuildings, so it needs a live MainMenu and should
// run once for each menu; a second run would add the same buses again. Vehicles keeps the order of
// the vehicle catalogue, so one index stands for the same bus in both.
void BuildShowroom(MainMenu* menu) {
    SceneObject* room = SceneObject::Create("Showroom");
    BuildShowroomGround(room);

    // The showcase camera circles the bus on the stand; with no target of its own it makes
    // "Cam Target" its starting distance ahead, which is the middle of the bus.
    SceneObject* cam = SceneObject::Create("MenuCamera", room);
    // The eye is 2.5 above the target and 14.5 in front of it. The target is at 1.7, well over the
    // stand's top at 0.5, so the view centres on the body of the bus and not on its wheels.
    const Vector3 eye{0, 4.2f, -14.5f}, target{0, 1.7f, 0};
    cam->SetLocalPosition(eye);
    // The direction is target - eye, here (0, -2.5, 14.5), a downward tilt of about 10 degrees.
    cam->SetLocalRotation(Quaternion::LookRotation(target - eye));
    // Enough for the whole ground: its corners are about 170 from the middle, and the largest
    // orbit distance set below adds 24.
    cam->AddComponent<engine::Camera>()->farClipPlane = 400;
    auto* orbit = cam->AddComponent<CameraRotate>();
    // Derived from the two points, so that moving the eye keeps the orbit's start in step. Here it
    // is the square root of 2.5 * 2.5 + 14.5 * 14.5 = 216.5, about 14.7, which lies between the
    // limits of 8 and 24.
    orbit->averageDistance = Vector3::Distance(eye, target);
    orbit->minDistance = 8;  // not into the bus
    orbit->maxDistance = 24;

    // The loop uses just the size of the list, as BuildStandBus works from the index. An empty
    // catalogue adds no bus and leaves the stand bare.
    const auto buses = DataProvider::GetVehiclesDataList();
    for (size_t i = 0; i < buses.size(); ++i) menu->Vehicles.emplace_back(BuildStandBus(room, i));
    // Three sets, one for each row of heights in BuildBuildingSet.
    for (size_t s = 0; s < 3; ++s) menu->PakistanBuildings.emplace_back(BuildBuildingSet(room, s));
}

// ---- UI ----

using engine::Text;

// A panel eased in from off-screen each time it opens; 0.3 a frame leaves under a pixel after
// half a second.
std::function<void(SceneObject*)> SlideIn(SlideType from) {
    // The type is captured by value because the function is kept in a row and runs after this call
    // has returned; a reference to the parameter would dangle by then.
    return [from](SceneObject* panel) {
        auto* slide = panel->AddComponent<UI_SlideIn>();
        slide->slideType = from;
        // If 0.3 of the remaining way is covered in a frame, 0.7 of it is left: a panel 1000
        // pixels away still has about 28 to go after 10 frames and 0.02 after 30.
        slide->smooth = 0.3f;
    };
}

// Lets a row ask for an animation with Then(Act(...)): the ActionManager is added and given its
// type when the object is made. The Play buttons use it with SCALE and the coin icon with
// ROTATE360. The type is captured by value for the same reason as in SlideIn.
std::function<void(SceneObject*)> Act(TweenActionType type) {
    return [type](SceneObject* o) { o->AddComponent<ActionManager>()->actionType = type; };
}

// The menu's boxes are less see-through than the engine's panels.
Row Box(std::string name, Rect r, std::vector<Row> children = {}) {
    return Panel(std::move(name), r, std::move(children)).Tint(kBox);
}

// Keeps the menu's usual text size in one place. The result is an ordinary label row, so a caller
// can still override the size, as the level cards do with Size(44) and Size(22).
Row Text26(std::string name, std::string text, Rect r) {
    return Label(std::move(name), std::move(text), r, 26);
}

// An overlay: a dimmed full-screen backdrop (named, it is the panel) that keeps presses off the
// panels below, with a box in the middle that holds the content.
Row Overlay(std::string name, float w, float h, std::vector<Row> content,
            std::function<void(SceneObject*)> boxSetup = nullptr) {
    // The content is anchored to this box and not to the screen, so a height of 0.92 in a caller
    // means near the top edge of a frame w by h large.
    Row box = Box("Frame", At(0.5f, 0.5f, w, h), std::move(content));
    // The set-up is attached to the box alone, so a slide moves the box while the backdrop stays
    // put. An empty function is left out, because calling one would throw.
    if (boxSetup) box = std::move(box).Then(std::move(boxSetup));
    // Starts hidden. Callers chain Into onto this outer row, so their field holds the backdrop,
    // and switching that off takes the box with it.
    return Panel(std::move(name), FullScreen(), {std::move(box)}).Tint(kBackdrop).Off();
}

// A highlight ring drawn behind a choice button, a little larger than it.
Row Glow(std::string name, Rect button, bool on) {
    // The rect is a copy, so the button's own size is untouched. Growing it by 14 around the same
    // centre leaves 7 showing on each side: a button of 180 by 56 gets a ring of 194 by 70.
    button.size = {button.size.x + 14, button.size.y + 14};
    // NoRaycast keeps the ring from catching presses, which matters where it reaches past the
    // button. The on flag is just the state at build time; the menu can change it later through
    // the field the caller binds.
    return Picture(std::move(name), button).Tint(kGlow).NoRaycast().Active(on);
}

// A choice button with its glow; the glow is made first so that it shows around the button.
Row Choice(Ref<SceneObject> MainMenu::*glowField, std::string glowName, std::string name,
           std::string label, Rect r, ClickBinding click, bool on,
           std::optional<Icon> icon = std::nullopt) {
    // The label is copied and not moved here, because the icon version below needs it again.
    Row button = Button(std::move(name), label, r, std::move(click));
    if (icon) button = WithLeadingIcon(std::move(button), *icon, label);
    // Ring and button are placed from the same r, so they stay aligned whatever rect the caller
    // passes.
    return Group({Glow(std::move(glowName), r, on).Into(Field(glowField)), std::move(button)});
}

// A toggle: the button with a dark box at its right end and the green tick inside.
template <class O>
Row Toggle(std::string name, std::string label, Rect r, ClickBinding click,
           Ref<SceneObject> O::*tickField, std::string tickName, bool on) {
    // O is deduced from tickField, so a toggle can keep its tick in MainMenu, as the traffic one
    // does, or in DesktopSettings, as the vsync one does.
    Row tick = Picture(std::move(tickName), At(0.5f, 0.5f, 24, 24))
                   .Tint(kGlow)
                   .NoRaycast()
                   .Into(Field(tickField))
                   .Active(on);
    // The tick box is held by the button and so moves with it, and NoRaycast on box and tick
    // leaves presses there to the button. A tick of 24 in a box of 36 leaves a dark margin of 6 on
    // each side, so the box still shows when the tick is off.
    return Button(std::move(name), std::move(label), r, std::move(click))
        .Holding({Picture("TickBox", At(0.88f, 0.5f, 36, 36))
                      .Tint(kTrack)
                      .NoRaycast()
                      .Holding({std::move(tick)})});
}

// The bar is two pictures: a track, and inside it a fill stretched over the whole track. The fill
// starts at 0 and goes into the field, so a value can be shown by changing the filled share,
// without working out a width. fieldName merely names the object; the binding goes through field,
// so the two have to be kept in step by hand.
Row StatBar(const std::string& label, Ref<engine::Image> MainMenu::*field,
            const std::string& fieldName, float y) {
    return Group({
        Label(label + "Label", label, At(0.22f, y, 120, 36), 24).Aligned(Text::Align::Left),
        Picture(label + "Bar", At(0.64f, y, 180, 20))
            .Tint(kTrack)
            .NoRaycast()
            .Holding({Picture(fieldName, FullScreen())
                          .Tint({0.3f, 0.8f, 0.95f, 1})
                          .NoRaycast()
                          .Filled(0)
                          .Into(Field(field))}),
    });
}

// A settings page: its title and, on every sub-page, the way back to the main page.
Row SettingsPage(std::string name, std::string title, std::vector<Row> content) {
    std::vector<Row> rows;
    rows.push_back(Label("Title", std::move(title), At(0.5f, 0.9f, 500, 60), 40));
    // Compared before name is moved into the Box at the end. The main page gets no Back here
    // because SettingsPanel gives it a Close button at the same spot, which passes 4 to
    // OnBackClick instead of 2. Renaming that page means changing this string as well, or it would
    // carry both buttons.
    if (name != "SettingsMainButtonsPanel")
        rows.push_back(Button("OnBackClick(2)", "Back", At(0.5f, 0.09f, 180, 56),
                              Op(&MainMenu::OnBackClick, 2)));
    // Content is added after the title and the Back button, so it is made later and lies over them
    // where they overlap.
    for (Row& r : content) rows.push_back(std::move(r));
    return Box(std::move(name), At(0.5f, 0.5f, 620, 480), std::move(rows));
}

// A shop row: what it is, its price label, and a buy button that sells nothing.
Row ShopRow(float y, std::string what, Ref<Text> MainMenu::*priceField, std::string priceName,
            std::string price, std::string buyName, void (MainMenu::*buy)()) {
    // Items of a braced list are evaluated from left to right, so buyName + "Item" is read before
    // buyName is moved into the button. Putting the button first would leave the label with
    // whatever the moved-from string holds. The price label goes into a field so that the typed
    // price can be replaced by a local one.
    return Group({
        Text26(buyName + "Item", std::move(what), At(0.3f, y, 320, 44)).Aligned(Text::Align::Left),
        Text26(std::move(priceName), std::move(price), At(0.62f, y, 160, 44))
            .Into(Field(priceField)),
        Button(std::move(buyName), "Buy", At(0.85f, y, 120, 50), Op(buy)),
    });
}

// Handed to Repeat as a function, so the catalogue and not the table decides how many level cards
// there are.
size_t LevelCount() { return DataProvider::GetCityLevelsDataList().size(); }

// The one main panel that is not switched off, so it is what the player sees first. Its clear tint
// leaves the showroom visible between the buttons. The promotion banners are rows of this panel
// and therefore come and go with it, unlike the cash display, which MenuScreen adds outside the
// panels.
Row MainPanel() {
    return Panel(
               "MainMenuPanel", FullScreen(),
               {
                   Label("Title", "rallybus", At(0.5f, 0.89f, 640, 96), 72),
                   // Below the top left corner, where the big banner shows over the settings
                   // and the exit question.
                   WithLeadingIcon(Button("OnMainMenuPlayClick", "Play", At(0.14f, 0.52f, 260, 84),
                                          Op(&MainMenu::OnMainMenuPlayClick)),
                                   Icon::Play, "Choose a bus and a level")
                       .Then(Act(TweenActionType::SCALE)),
                   WithLeadingIcon(Button("OnSettingsClick", "Settings", At(0.14f, 0.39f, 240, 60),
                                          Op(&MainMenu::OnSettingsClick)),
                                   Icon::Settings, "Sound, controls, graphics"),
                   WithLeadingIcon(Button("OnShopButtonClick", "Shop", At(0.14f, 0.29f, 240, 60),
                                          Op(&MainMenu::OnShopButtonClick)),
                                   Icon::Shop, "Coins, buses and offers"),
                   WithLeadingIcon(
                       Button("OnFreeCoinsBtnClick", "Free coins", At(0.14f, 0.19f, 240, 60),
                              Op(&MainMenu::OnFreeCoinsBtnClick)),
                       Icon::Coins, "Coins for a short video"),
                   WithLeadingIcon(Button("MoreGames", "More games", At(0.31f, 0.07f, 230, 54),
                                          Op(&MainMenu::MoreGames)),
                                   Icon::MoreGames, "More games from us"),
                   WithLeadingIcon(
                       Button("RateUs", "Rate us", At(0.5f, 0.07f, 200, 54), Op(&MainMenu::RateUs)),
                       Icon::Star, "Rate the game in the store"),
                   WithLeadingIcon(Button("OnPrivacyClick", "Privacy", At(0.67f, 0.07f, 200, 54),
                                          Op(&MainMenu::OnPrivacyClick)),
                                   Icon::Privacy, "The privacy policy"),
                   WithLeadingIcon(Button("OnExitButtonClick", "Exit", At(0.92f, 0.07f, 150, 54),
                                          Op(&MainMenu::OnExitButtonClick)),
                                   Icon::Exit, "Leave the game"),
                   PromotionBanners(),
               })
        .Tint(kClear)
        .Then(SlideIn(SlideType::FromBottom))
        .Into(Field(&MainMenu::MainMenuPanel));
}

Row ShowroomPanel() {
    return Panel(
               "VehicleSelectionPanel", FullScreen(),
               {
                   Label("Title", "Choose your bus", At(0.5f, 0.9f, 600, 70), 48),
                   Label("BusName", "", At(0.5f, 0.81f, 600, 50), 34)
                       .Tint({1, 0.85f, 0.3f, 1})
                       .Then([](SceneObject* o) {
                           // These names are typed here, while the buses on the stand come from
                           // the vehicle catalogue, so a change to the catalogue does not reach
                           // this list by itself.
                           o->AddComponent<ShowroomName>()->Names = {"City Hopper", "Metro Liner",
                                                                     "Express Coach"};
                       }),
                   // Bottom left: the top left corner is the big banner's.
                   WithLeadingIcon(Button("OnBackClick(0)", "Back", At(0.08f, 0.08f, 150, 56),
                                          Op(&MainMenu::OnBackClick, 0)),
                                   Icon::Back, "Back to the menu"),
                   Button("OnVehicleSelectionLeftArrowButtonClicked", "<", At(0.27f, 0.5f, 84, 84),
                          Op(&MainMenu::OnVehicleSelectionLeftArrowButtonClicked)),
                   Button("OnVehicleSelectionRightArrowButtonClicked", ">", At(0.73f, 0.5f, 84, 84),
                          Op(&MainMenu::OnVehicleSelectionRightArrowButtonClicked)),
                   Box("Stats", At(0.12f, 0.55f, 300, 170),
                       {
                           StatBar("Speed", &MainMenu::SpeedFillBar, "SpeedFillBar", 0.78f),
                           StatBar("Brake", &MainMenu::BrakeFillBar, "BrakeFillBar", 0.5f),
                           StatBar("Grip", &MainMenu::GripFillBar, "GripFillBar", 0.22f),
                       }),
                   Button("PlayButtonOnVehicleSelection", "Play", At(0.5f, 0.1f, 260, 80),
                          Op(&MainMenu::OnVehicleSelectionPlayClick))
                       .Into(Field(&MainMenu::PlayButtonOnVehicleSelection))
                       .Then(Act(TweenActionType::SCALE)),
                   Box("LockPanel", At(0.5f, 0.13f, 560, 150),
                       {
                           Label("Locked", "Locked", At(0.2f, 0.75f, 200, 44), 30),
                           Label("PriceLabel", "Price", At(0.2f, 0.35f, 120, 40), 24),
                           Label("VehiclePriceText", "0", At(0.2f, 0.15f, 200, 44), 30)
                               .Into(Field(&MainMenu::VehiclePriceText)),
                           Button("OnBuyVehicleButtonClicked", "Buy", At(0.5f, 0.5f, 150, 64),
                                  Op(&MainMenu::OnBuyVehicleButtonClicked)),
                           Button("OnTryVehicleClick", "Try (ad)", At(0.8f, 0.5f, 170, 64),
                                  Op(&MainMenu::OnTryVehicleClick)),
                       })
                       .Off()
                       .Into(Field(&MainMenu::LockPanel)),
               })
        .Tint(kClear)
        .Off()
        .Then(SlideIn(SlideType::FromRight))
        .Into(Field(&MainMenu::VehicleSelectionPanel));
}

// One card is written here and Repeat multiplies it. The copies share one rect and start off, so
// one should be on at a time; the arrows and Play stand outside the card and serve the whole list.
// The Lock strip inside a card also starts off, so a card looks open until the strip is switched
// on. The panel's tint has an alpha of 0.55, which dims the showroom without hiding it.
Row LevelsPanel() {
    return Panel(
               "LevelsPanel", FullScreen(),
               {
                   Label("Title", "Choose a level", At(0.5f, 0.9f, 600, 70), 48),
                   WithLeadingIcon(Button("OnBackClick(1)", "Back", At(0.08f, 0.08f, 150, 56),
                                          Op(&MainMenu::OnBackClick, 1)),
                                   Icon::Back, "Back to the buses"),
                   Button("OnLevelSelectionLeftArrowButtonClicked", "<", At(0.17f, 0.52f, 84, 84),
                          Op(&MainMenu::OnLevelSelectionLeftArrowButtonClicked)),
                   Button("OnLevelSelectionRightArrowButtonClicked", ">", At(0.83f, 0.52f, 84, 84),
                          Op(&MainMenu::OnLevelSelectionRightArrowButtonClicked)),
                   // One card per level of the catalogue.
                   // Its map and numbers on the left and below the description.
                   WithLevelContent(
                       Box("Levels", At(0.5f, 0.52f, 760, 330),
                           {
                               Text26("Title", "Level {n}", At(0.5f, 0.86f, 500, 60)).Size(44),
                               Text26("Description", "", At(0.66f, 0.64f, 470, 100)).Size(22),
                               Panel("Lock", At(0.66f, 0.08f, 260, 40),
                                     {Label("Text", "Locked", FullScreen(), 26)})
                                   .Tint({0.6f, 0.15f, 0.12f, 0.95f})
                                   .Off(),
                           }))
                       .Off()
                       .Repeat(LevelCount)
                       .Into(Field(&MainMenu::Levels)),
                   Button("PlayButtonOnLevelSelection", "Play", At(0.5f, 0.1f, 260, 80),
                          Op(&MainMenu::OnLevelSelectionPlayButtonClick))
                       .Into(Field(&MainMenu::PlayButtonOnLevelSelection))
                       .Then(Act(TweenActionType::SCALE)),
               })
        .Tint({0.05f, 0.07f, 0.1f, 0.55f})
        .Off()
        .Then(SlideIn(SlideType::FromRight))
        .Into(Field(&MainMenu::LevelsPanel));
}

// Two components work on this panel: MainMenu sits on the scene's root, while DesktopSettings is
// added to the panel itself near the end, and the rows name members of both. The main page goes
// into a field of each, because the keys page belongs to DesktopSettings and the other pages to
// MainMenu. It is also the one page left on, so the settings first open there. New pages need Off,
// or they would lie over it from the start.
Row SettingsPanel() {
    // The glows start as a first start shows them; the menu's set-up lights the stored ones.
    return Panel(
               "SettingsPanel", FullScreen(),
               {
                   SettingsPage(
                       "SettingsMainButtonsPanel", "Settings",
                       {
                           Button("OnSoundClick", "Sound", At(0.5f, 0.72f, 300, 60),
                                  Op(&MainMenu::OnSoundClick)),
                           Button("OnControlsClick", "Controls", At(0.5f, 0.57f, 300, 60),
                                  Op(&MainMenu::OnControlsClick)),
                           Button("OnGraphicsClick", "Graphics", At(0.5f, 0.42f, 300, 60),
                                  Op(&MainMenu::OnGraphicsClick)),
                           Button("OnOptimizationClick", "Optimization", At(0.5f, 0.27f, 300, 60),
                                  Op(&MainMenu::OnOptimizationClick)),
                           Button("OnBackClick(4)", "Close", At(0.5f, 0.09f, 180, 56),
                                  Op(&MainMenu::OnBackClick, 4)),
                           Button("OnKeysClick", "Keys", At(0.83f, 0.09f, 150, 56),
                                  Op(&DesktopSettings::OnKeysClick)),
                       })
                       .Into(Field(&MainMenu::SettingsMainButtonsPanel))
                       .Into(Field(&DesktopSettings::SettingsMainButtonsPanel)),
                   SettingsPage(
                       "SoundPanel", "Sound",
                       {
                           Text26("SoundLabel", "Sound", At(0.5f, 0.76f, 300, 40)),
                           Choice(&MainMenu::SoundOnGlow, "SoundOnGlow", "SetSound(1)", "On",
                                  At(0.32f, 0.64f, 180, 56), Op(&MainMenu::SetSound, 1), true),
                           Choice(&MainMenu::SoundOffGlow, "SoundOffGlow", "SetSound(0)", "Off",
                                  At(0.68f, 0.64f, 180, 56), Op(&MainMenu::SetSound, 0), false),
                           Text26("MusicLabel", "Music", At(0.5f, 0.47f, 300, 40)),
                           Choice(&MainMenu::DefaultGlow, "DefaultGlow", "SetMusic(0)", "In order",
                                  At(0.32f, 0.35f, 180, 56), Op(&MainMenu::SetMusic, 0), true),
                           Choice(&MainMenu::RandomGlow, "RandomGlow", "SetMusic(1)", "Shuffle",
                                  At(0.68f, 0.35f, 180, 56), Op(&MainMenu::SetMusic, 1), false),
                           // The listening level; the on/off above stays the master switch.
                           Text26("VolumeLabel", "Volume", At(0.18f, 0.22f, 140, 40)),
                           SliderRow("SoundVolumeSlider", 0, 100, 100, At(0.6f, 0.22f, 340, 36))
                               .Tint(kTrack)
                               .Changes(OnChange(&DesktopSettings::OnSoundVolumeChange))
                               .Into(Field(&DesktopSettings::SoundVolumeSlider)),
                       })
                       .Off()
                       .Into(Field(&MainMenu::SoundPanel)),
                   SettingsPage(
                       "ControlsPanel", "Controls",
                       {
                           Text26("TypeLabel", "Driving controls", At(0.5f, 0.76f, 400, 40)),
                           Choice(&MainMenu::TouchControlGlow, "TouchControlGlow", "SetControl(0)",
                                  "Buttons", At(0.2f, 0.64f, 160, 56), Op(&MainMenu::SetControl, 0),
                                  true),
                           Choice(&MainMenu::SteeringControlGlow, "SteeringControlGlow",
                                  "SetControl(1)", "Wheel", At(0.5f, 0.64f, 160, 56),
                                  Op(&MainMenu::SetControl, 1), false),
                           Choice(&MainMenu::TiltControlGlow, "TiltControlGlow", "SetControl(2)",
                                  "Tilt", At(0.8f, 0.64f, 160, 56), Op(&MainMenu::SetControl, 2),
                                  false),
                           Text26("SideLabel", "Steering side", At(0.5f, 0.47f, 400, 40)),
                           Choice(&MainMenu::LeftControlGlow, "LeftControlGlow",
                                  "SetControlSide(0)", "Left", At(0.32f, 0.35f, 180, 56),
                                  Op(&MainMenu::SetControlSide, 0), true),
                           Choice(&MainMenu::RightControlGlow, "RightControlGlow",
                                  "SetControlSide(1)", "Right", At(0.68f, 0.35f, 180, 56),
                                  Op(&MainMenu::SetControlSide, 1), false),
                           Toggle("SetTouchControlsPinned", "Touch controls always",
                                  At(0.5f, 0.22f, 520, 50),
                                  Op(&DesktopSettings::SetTouchControlsPinned),
                                  &DesktopSettings::TouchControlsPinnedTick,
                                  "TouchControlsPinnedTick", false),
                       })
                       .Off()
                       .Into(Field(&MainMenu::ControlsPanel)),
                   SettingsPage(
                       "GraphicsPanel", "Graphics",
                       {
                           Text26("QualityLabel", "Quality", At(0.5f, 0.76f, 300, 40)),
                           Choice(&MainMenu::LowGlow, "LowGlow", "SetQuality(0)", "Low",
                                  At(0.2f, 0.64f, 160, 56), Op(&MainMenu::SetQuality, 0), false),
                           Choice(&MainMenu::MediumGlow, "MediumGlow", "SetQuality(1)", "Medium",
                                  At(0.5f, 0.64f, 160, 56), Op(&MainMenu::SetQuality, 1), true),
                           Choice(&MainMenu::HighGlow, "HighGlow", "SetQuality(2)", "High",
                                  At(0.8f, 0.64f, 160, 56), Op(&MainMenu::SetQuality, 2), false),
                           Text26("CameraFarLabel", "View distance", At(0.5f, 0.47f, 400, 40)),
                           SliderRow("CameraFarSlider", 100, 1000, 250, At(0.5f, 0.36f, 420, 36))
                               .Tint(kTrack)
                               .Changes(OnChange(&MainMenu::OnCameraFarValueChange))
                               .Into(Field(&MainMenu::CameraFarSlider)),
                           Toggle("SetFullScreen", "Full screen", At(0.28f, 0.22f, 250, 50),
                                  Op(&DesktopSettings::SetFullScreen),
                                  &DesktopSettings::FullScreenTick, "FullScreenTick", false),
                           Toggle("SetVsync", "Vsync", At(0.72f, 0.22f, 250, 50),
                                  Op(&DesktopSettings::SetVsync), &DesktopSettings::VsyncTick,
                                  "VsyncTick", true),
                       })
                       .Off()
                       .Into(Field(&MainMenu::GraphicsPanel)),
                   SettingsPage(
                       "OptimizationPanel", "Optimization",
                       {
                           Toggle("SetTraffic", "Traffic", At(0.5f, 0.7f, 340, 60),
                                  Op(&MainMenu::SetTraffic), &MainMenu::TrafficTick, "TrafficTick",
                                  true),
                           Toggle("SetMiniMap", "Minimap", At(0.5f, 0.54f, 340, 60),
                                  Op(&MainMenu::SetMiniMap), &MainMenu::MapTick, "MapTick", true),
                           Toggle("SetArrow", "Guide arrow", At(0.5f, 0.38f, 340, 60),
                                  Op(&MainMenu::SetArrow), &MainMenu::ArrowTick, "ArrowTick",
                                  false),
                       })
                       .Off()
                       .Into(Field(&MainMenu::OptimizationPanel)),
                   // The keys of the play screen, from their one table.
                   Box("KeysPanel", At(0.5f, 0.5f, 760, 600),
                       {
                           Label("Title", "Keys", At(0.5f, 0.93f, 500, 60), 40),
                           Label("KeysText", "", At(0.5f, 0.5f, 700, 420), 20)
                               .Aligned(Text::Align::Left)
                               .Into(Field(&DesktopSettings::KeysText)),
                           Button("OnKeysBackClick", "Back", At(0.5f, 0.07f, 180, 56),
                                  Op(&DesktopSettings::OnKeysBackClick)),
                       })
                       .Off()
                       .Into(Field(&DesktopSettings::KeysPanel)),
               })
        .Tint(kBackdrop)
        .Off()
        .Then([](SceneObject* o) { o->AddComponent<DesktopSettings>(); })
        .Then(SlideIn(SlideType::FromTop))
        .Into(Field(&MainMenu::SettingsPanel));
}

// The three offer pages fill the same rect. The coins page is the one left on, matching the one
// tab whose glow starts lit; the two have to agree, or the shop would open with the wrong tab
// marked.
Row ShopPanel() {
    // Anchors with zero offsets, so the page follows its box: 92% by 54% of 760 by 520 is about
    // 699 by 281. Rows 0.25 apart are then 70 pixels apart, enough for Buy buttons 50 high. The
    // page's upper edge, 364 from the bottom of the box, stays under the tabs, whose rings reach
    // down to about 377.
    const Rect page{{0.04f, 0.16f}, {0.96f, 0.7f}, {0, 0}, {0, 0}};
    using M = MainMenu;
    // The slide is passed as the set-up of the box, not chained to the whole panel as in the
    // settings, so the dark backdrop is in place at once while the shop itself rises.
    return Overlay(
               "ShopPanel", 760, 520,
               {
                   Label("Title", "Shop", At(0.5f, 0.92f, 400, 56), 40),
                   Choice(&M::CoinsButtonGlow, "CoinsButtonGlow", "OnCoinsOffersButtonClick",
                          "Coins", At(0.25f, 0.79f, 180, 54), Op(&M::OnCoinsOffersButtonClick),
                          true, Icon::Coins),
                   Choice(&M::VehiclesButtonGlow, "VehiclesButtonGlow",
                          "OnVehiclesOffersButtonClick", "Buses", At(0.5f, 0.79f, 180, 54),
                          Op(&M::OnVehiclesOffersButtonClick), false, Icon::Bus),
                   Choice(&M::MegaOffersButtonGlow, "MegaOffersButtonGlow",
                          "OnMegaOffersButtonClick", "Offers", At(0.75f, 0.79f, 180, 54),
                          Op(&M::OnMegaOffersButtonClick), false, Icon::Offers),
                   Element(
                       "CoinsOffersPanel", page,
                       {
                           ShopRow(0.85f, "1,000 coins", &M::CoinsBundleOneInLocalCurrencyText,
                                   "CoinsBundleOneInLocalCurrencyText", "$0.99",
                                   "BuyCoinsBundleOne", &M::BuyCoinsBundleOne),
                           ShopRow(0.6f, "5,000 coins", &M::CoinsBundleTwoInLocalCurrencyText,
                                   "CoinsBundleTwoInLocalCurrencyText", "$3.99",
                                   "BuyCoinsBundleTwo", &M::BuyCoinsBundleTwo),
                           ShopRow(0.35f, "12,000 coins", &M::CoinsBundleThreeInLocalCurrencyText,
                                   "CoinsBundleThreeInLocalCurrencyText", "$7.99",
                                   "BuyCoinsBundleThree", &M::BuyCoinsBundleThree),
                           ShopRow(0.1f, "30,000 coins", &M::CoinsBundleFourInLocalCurrencyText,
                                   "CoinsBundleFourInLocalCurrencyText", "$14.99",
                                   "BuyCoinsBundleFour", &M::BuyCoinsBundleFour),
                       })
                       .Into(Field(&M::CoinsOffersPanel)),
                   Element("VehiclesOffersPanel", page,
                           {
                               ShopRow(0.75f, "Bus 2", &M::VehicleTwoInLocalCurrencyText,
                                       "VehicleTwoInLocalCurrencyText", "$1.99", "BuyBusTwo",
                                       &M::BuyBusTwo),
                               ShopRow(0.45f, "Bus 3", &M::VehicleThreeInLocalCurrencyText,
                                       "VehicleThreeInLocalCurrencyText", "$2.99", "BuyBusThree",
                                       &M::BuyBusThree),
                           })
                       .Off()
                       .Into(Field(&M::VehiclesOffersPanel)),
                   Element("MegaOffersPanel", page,
                           {
                               ShopRow(0.85f, "Mega offer", &M::MegaOfferInLocalCurrencyText,
                                       "MegaOfferInLocalCurrencyText", "$19.99", "BuyMegaOffer",
                                       &M::BuyMegaOffer),
                               ShopRow(0.6f, "Remove ads", &M::RemoveAdsInLocalCurrencyText,
                                       "RemoveAdsInLocalCurrencyText", "$2.99", "BuyRemoveAds",
                                       &M::BuyRemoveAds),
                               ShopRow(0.35f, "Best pack", &M::BestPackInLocalCurrencyText,
                                       "BestPackInLocalCurrencyText", "$9.99", "BuyBestPack",
                                       &M::BuyBestPack),
                               ShopRow(0.1f, "Value pack", &M::ValuePackInLocalCurrencyText,
                                       "ValuePackInLocalCurrencyText", "$4.99", "BuyValuePack",
                                       &M::BuyValuePack),
                           })
                       .Off()
                       .Into(Field(&M::MegaOffersPanel)),
                   Label("Note", "The store is not open yet: nothing is charged.",
                         At(0.5f, 0.1f, 600, 30), 20),
                   Button("OnBackClick(3)", "Close", At(0.88f, 0.92f, 140, 50),
                          Op(&M::OnBackClick, 3)),
               },
               SlideIn(SlideType::FromBottom))
        .Into(Field(&M::ShopPanel));
}

// A notification of the popup strip, hidden until the menu shows it.
Row Message(Ref<SceneObject> MainMenu::*field, std::string name, std::string text) {
    // The messages fill the same strip and lie on top of one another, so one should be on at a
    // time. Showing one takes two switches, the message and the PopupPanel around it, since both
    // start off.
    return Label(std::move(name), std::move(text), FullScreen(), 30).Off().Into(Field(field));
}

// Amounts in these texts are typed by hand: 300 coins stands in three places here, and the sizes
// of the coin packs repeat those in ShopPanel. A changed amount has to be changed in each of them.
// Yes and No share one handler in both questions and are told apart by the string passed, so that
// string must match what the handler expects.
Row Overlays() {
    using M = MainMenu;
    // Later rows lie over earlier ones, so the opaque loading panel at the end covers the overlays
    // before it. YesButtonOnExit has an empty label because its text is a child of its own, kept
    // in TimerOnYesButton so that it can be rewritten while the question is open.
    return Group({
        Overlay("FreeCoinsPanel", 620, 300,
                {
                    Label("Title", "Free coins", At(0.5f, 0.84f, 400, 56), 40),
                    Label("Question", "Watch a short video for 300 coins?",
                          At(0.5f, 0.58f, 560, 50), 28),
                    Button("OnFreeCoinsYesNoBtnClick(Yes)", "Watch", At(0.7f, 0.2f, 200, 62),
                           Op(&M::OnFreeCoinsYesNoBtnClick, std::string("Yes"))),
                    Button("OnFreeCoinsYesNoBtnClick(No)", "No thanks", At(0.3f, 0.2f, 200, 62),
                           Op(&M::OnFreeCoinsYesNoBtnClick, std::string("No"))),
                })
            .Into(Field(&M::FreeCoinsPanel)),
        Overlay("ExitPanel", 560, 280,
                {
                    Label("Question", "Leave the game?", At(0.5f, 0.7f, 500, 60), 36),
                    Button("YesButtonOnExit", "", At(0.3f, 0.25f, 200, 62),
                           Op(&M::OnExitYesNoButtonClick, std::string("Yes")))
                        .Into(Field(&M::YesButtonOnExit))
                        .Holding({Text26("TimerOnYesButton", "Yes", FullScreen())
                                      .Tint(kDarkText)
                                      .Into(Field(&M::TimerOnYesButton))}),
                    Button("OnExitYesNoButtonClick(No)", "No", At(0.7f, 0.25f, 200, 62),
                           Op(&M::OnExitYesNoButtonClick, std::string("No"))),
                })
            .Into(Field(&M::ExitPanel)),
        Overlay("RewardedInterPopup", 600, 300,
                {
                    Label("Title", "Free coins", At(0.5f, 0.84f, 400, 56), 40),
                    Label("Offer", "A video earns you 300 coins", At(0.5f, 0.62f, 540, 44), 28),
                    Label("RewardedInterTimerText", "", At(0.5f, 0.44f, 400, 44), 30)
                        .Into(Field(&M::RewardedInterTimerText)),
                    Button("OnSkipRewardedInterBtnClick", "Skip", At(0.5f, 0.17f, 180, 56),
                           Op(&M::OnSkipRewardedInterBtnClick)),
                })
            .Into(Field(&M::RewardedInterPopup)),
        // Messages over a strip at the top; only the strip takes presses while one shows.
        Box("PopupPanel", At(0.5f, 0.8f, 660, 90),
            {
                Message(&M::CoinsPackOne, "CoinsPackOne", "1,000 coins added"),
                Message(&M::CoinsPackTwo, "CoinsPackTwo", "5,000 coins added"),
                Message(&M::CoinsPackThree, "CoinsPackThree", "12,000 coins added"),
                Message(&M::CoinsPackFour, "CoinsPackFour", "30,000 coins added"),
                Message(&M::NewVehicleUnlocked, "NewVehicleUnlocked", "New bus unlocked!"),
                Message(&M::TryNewVehicle, "TryNewVehicle", "The bus is yours for your next rides"),
                Message(&M::AdsRemoved, "AdsRemoved", "Ads removed"),
                Message(&M::BestPack, "BestPack", "Best pack added"),
                Message(&M::ValuePack, "ValuePack", "Value pack added"),
                Message(&M::MegaOffer, "MegaOffer", "Mega offer added"),
                Message(&M::EarnedCoins, "EarnedCoins", "You earned 300 coins!"),
                Message(&M::NoAd, "NoAd", "No video is available right now"),
                Message(&M::CannotProcessPurchasePopup, "CannotProcessPurchasePopup",
                        "The purchase could not be completed"),
            })
            .Off()
            .Into(Field(&M::PopupPanel)),
        Panel("LoadingPanel", FullScreen(),
              {
                  Label("Title", "rallybus", At(0.5f, 0.62f, 600, 90), 64),
                  Label("Text", "Loading...", At(0.5f, 0.45f, 400, 60), 36),
              })
            .Tint({0.05f, 0.06f, 0.09f, 1})
            .Off()
            .Into(Field(&M::LoadingPanel)),
    });
}

}  // namespace

// Row order is stacking order. The cash display follows the three main panels so that it stays
// visible over whichever is open, and PromotionInterstitial comes last so that it covers the rest,
// the loading panel included. CoinIcon has a clear tint of its own, as its coin comes from the
// IconImage added to it.
const std::vector<Row>& MenuScreen() {
    static const std::vector<Row> rows = {CanvasRow(
        "Canvas",
        {
            MainPanel(),
            ShowroomPanel(),
            LevelsPanel(),
            // Over the three main panels, under the overlays.
            Text26("CoinsLabel", "Coins", At(0.81f, 0.94f, 110, 44)),
            Label("TotalCash", "0", At(0.92f, 0.94f, 160, 50), 34)
                .Into(Field(&MainMenu::TotalCash)),
            Picture("CoinIcon", At(0.74f, 0.94f, 40, 40))
                .Tint(kClear)
                .Then(Act(TweenActionType::ROTATE360))
                .Then([](SceneObject* o) { o->AddComponent<IconImage>()->icon = Icon::Coins; }),
            SettingsPanel(),
            ShopPanel(),
            Overlays(),
            PromotionInterstitial(),
        })};
    // The table is static: it is made on the first call and lives as long as the program, so the
    // returned reference stays valid and a later visit to the menu reuses it. That works because
    // the bindings written here point to members and not to one particular menu object.
    return rows;
}

void BuildMainMenuScene(engine::Scene&) {
    SceneObject* root = SceneObject::Create("MainMenu");
    // The links, the showroom lists and the panel fields are filled in after the component is
    // made. None of them is ready when AddComponent returns, so set-up in MainMenu that relies on
    // them has to wait until this function is done.
    auto* menu = root->AddComponent<MainMenu>();
    menu->MoreGamesLink = "https://rallybus.example/more-games";
    // The same page the ad manager's privacy button opens.
    menu->PrivacyLink = engine::Settings::GetOr("privacy-link", kDefaultPrivacyLink);

    BuildShowroom(menu);
    AddDemoMode();
    BuildScreen(root, MenuScreen());
    // Has to follow BuildScreen, since the canvas does not exist before it. The string must equal
    // the name given to CanvasRow in MenuScreen, or the lookup would not find the canvas.
    root->AddComponent<MenuKeys>()->Canvas = root->FindChild("Canvas");
    root->AddComponent<CalmFrames>();
}

}  // namespace scenes
