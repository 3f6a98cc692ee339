#include "scenes/GamePlayScene.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/files/GameData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/store/Settings.h"
#include "engine/ui/Image.h"
#include "game/frontend/RandomAnims.h"
#include "game/play/ArrowFollow.h"
#include "game/play/CameraLookAtTarget.h"
#include "game/play/CharacterControl.h"
#include "game/play/FreeWalk.h"
#include "game/play/GameMiniMapDisplay.h"
#include "game/play/Gameplay.h"
#include "game/play/LayoutLoader.h"
#include "game/play/LevelData.h"
#include "game/play/LevelManager.h"
#include "game/play/PassengerMove.h"
#include "game/play/RideKeeper.h"
#include "game/state/DataProvider.h"
#include "packages/minimap/MiniMapCamera.h"
#include "packages/minimap/MiniMapRoute.h"
#include "packages/traffic/TrafficSystem.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleSpec.h"
#include "scenes/BehaviourSetup.h"
#include "scenes/CrowdCheer.h"
#include "scenes/FieldNames.h"
#include "scenes/GateBarrier.h"
#include "scenes/HudSetup.h"
#include "scenes/PlayScreenSetup.h"
#include "scenes/UiFactory.h"
#include "scenes/WorkerGait.h"
#include "scenes/models/BusModels.h"
#include "scenes/models/CityModels.h"
#include "scenes/models/ModelKit.h"
#include "scenes/models/PersonModels.h"
#include "scenes/models/TrafficModels.h"
#include "scenes/models/VehicleRig.h"

namespace scenes {

using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kZoneHeight = 4;   // trigger volumes of the stops reach this high
constexpr float kWorkerSpeed = 4;  // m/s
constexpr float kBusWidth = 2.5f;
constexpr float kBusLength = 11.5f;
constexpr float kBusHeight = 3.0f;

Quaternion Yaw(float degrees) { return Quaternion::Euler(0, degrees, 0); }

// A box of the layout for the physics; the scenery draws it.
SceneObject* MakeBox(SceneObject* parent, const CityLayout::Box& box, const std::string& tag,
                     bool trigger) {
    SceneObject* o = SceneObject::Create(box.Name, parent);
    o->SetPosition(box.Center);
    o->SetRotation(Yaw(box.Yaw));
    if (!tag.empty()) o->SetTag(tag);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(box.Size);
    c->SetTrigger(trigger);
    return o;
}

void BuildCity(SceneObject* city, const CityLayout& layout, const CityScenery& scenery) {
    AddCityScenery(city, scenery);
    SceneObject* ground = SceneObject::Create("Ground", city);
    for (const auto& b : layout.Ground) MakeBox(ground, b, "", false);
    SceneObject* buildings = SceneObject::Create("Buildings", city);
    for (const auto& b : layout.Buildings) MakeBox(buildings, b, "", false);
    SceneObject* walls = SceneObject::Create("Walls", city);
    for (const auto& b : layout.Walls) MakeBox(walls, b, "", false);
    SceneObject* water = SceneObject::Create("Water", city);
    for (const auto& b : layout.Water) MakeBox(water, b, "Water", true);
    SceneObject* gates = SceneObject::Create("Gates", city);
    for (const auto& g : layout.Gates) {
        SceneObject* gate = SceneObject::Create(g.Name, gates);
        gate->SetPosition(g.Position);
        gate->SetRotation(Yaw(g.Yaw));
        gate->SetTag("Gate");
        auto* volume = gate->AddComponent<engine::BoxCollider>();
        volume->SetSize({g.Width, kZoneHeight, g.Length});
        volume->SetCenter({0, kZoneHeight / 2, 0});
        volume->SetTrigger(true);
        gate->AddComponent<engine::Animator>();
        // The arm hangs from a post on the road's left edge and spans the road.
        SceneObject* arm = SceneObject::Create("Barrier", gate);
        arm->SetLocalPosition({-g.Width / 2, 1.0f, 0});
        auto* bar = arm->AddComponent<engine::BoxCollider>();
        bar->SetSize({g.Width, 0.25f, 0.25f});
        bar->SetCenter({g.Width / 2, 0, 0});
        AddGateLook(gate, arm, g.Width);
        gate->AddComponent<GateBarrier>()->Arm = arm;
    }
}

// A stop's trigger volume. Its object stands at a bus's rest height: the pick-up puts the bus
// exactly on it. The volume reaches from the road up to kZoneHeight.
SceneObject* MakeZone(SceneObject* parent, const std::string& name, const std::string& tag,
                      const LevelLayout::Zone& zone) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->SetPosition(zone.Position + Vector3{0, BusRestHeight(), 0});
    o->SetRotation(zone.Rotation());
    o->SetTag(tag);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize({zone.Width, kZoneHeight, zone.Length});
    c->SetCenter({0, kZoneHeight / 2 - BusRestHeight(), 0});
    c->SetTrigger(true);
    AddZoneLook(o, zone.Width, zone.Length, tag == "DropPoint", -BusRestHeight());
    return o;
}

SceneObject* MakeWorker(SceneObject* group, size_t groupIndex, size_t index, const Vector3& at) {
    SceneObject* w = SceneObject::Create("Protestor" + std::to_string(index), group);
    w->SetPosition(at);
    w->SetTag("Protestor");
    w->AddComponent<engine::Animator>()->SetBool("Run", false);
    auto* body = w->AddComponent<engine::Rigidbody>();
    body->SetMass(70);
    // A waiting worker's collider is a trigger, so nothing holds it up: it keeps its height
    // and stands upright while it walks by velocity.
    body->SetConstraints(engine::FreezePositionY | engine::FreezeRotation);
    auto* capsule = w->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetTrigger(true);
    // Every third worker waves a placard; the clothes vary with the worker.
    PersonOptions look;
    look.variety = static_cast<int>(index * 5 + groupIndex);
    look.placard = index % 3 == 0;
    const PersonParts figure = AddPerson(w, look);
    auto* gait = w->AddComponent<WorkerGait>();
    gait->Figure = figure.figure;
    gait->LeftArm = figure.leftArm;
    gait->RightArm = figure.rightArm;
    gait->LeftLeg = figure.leftLeg;
    gait->RightLeg = figure.rightLeg;
    auto* walk = w->AddComponent<PassengerMove>();
    walk->speed = kWorkerSpeed;
    walk->SetEnabled(false);
    return w;
}

// A small crowd beside the drop point, there when it opens, each figure on a clip of its own.
// No collider: it cheers the bus in and never stands in its way.
void MakeCrowd(SceneObject* drop, const LevelLayout::Zone& zone) {
    SceneObject* crowd = SceneObject::Create("Crowd", drop);
    for (int k = 0; k < 5; ++k) {
        SceneObject* f = SceneObject::Create("Fan" + std::to_string(k), crowd);
        const float side = zone.Width / 2 + 1.2f + 0.9f * static_cast<float>(k % 2);
        f->SetLocalPosition({side, -BusRestHeight(), -zone.Length / 2 + 1.0f + 1.1f * k});
        PersonOptions fan;
        fan.variety = 40 + 3 * k;
        fan.placard = k % 2 == 1;
        fan.limbs = false;  // the cheers move the whole figure
        AddPerson(f, fan);
        CrowdCheer::AddClips(f);
        f->AddComponent<RandomAnims>();
        f->AddComponent<CrowdCheer>();
    }
}

// The walker of free walk, waiting switched off until the player leaves the bus.
void BuildWalker() {
    SceneObject* walker = SceneObject::Create("Walker");
    walker->SetActive(false);
    walker->AddComponent<engine::CharacterController>();
    // The walker's origin is the middle of its capsule; its eye takes the head's place.
    PersonOptions self;
    self.variety = 3;
    self.head = false;
    self.ground = -0.9f;
    self.limbs = false;
    AddPerson(walker, self);
    SceneObject* eye = SceneObject::Create("Camera", walker);
    eye->SetLocalPosition({0, 0.7f, 0});
    eye->AddComponent<engine::Camera>()->farClipPlane = 400;
    walker->AddComponent<CharacterControl>();
    SceneObject::Create("FreeWalk")->AddComponent<FreeWalk>()->Walker = walker;
}

SceneObject* BuildLevel(const LevelLayout& layout, size_t index) {
    SceneObject* level = SceneObject::Create(Indexed("Levels", index));
    level->SetActive(false);
    auto* data = level->AddComponent<LevelData>();
    SceneObject* start = SceneObject::Create("LevelStartPosition", level);
    start->SetPosition(layout.LevelStartPosition.Position + Vector3{0, BusRestHeight(), 0});
    start->SetRotation(layout.LevelStartPosition.Rotation());
    data->LevelStartPosition = start;
    for (size_t k = 0; k < layout.PickPoints.size(); ++k) {
        SceneObject* z =
            MakeZone(level, Indexed("PickPoints", k), "PickPoint", layout.PickPoints[k]);
        z->SetActive(k == 0);
        data->PickPoints.emplace_back(z);
    }
    for (size_t g = 0; g < layout.ProtestorsObjects.size(); ++g) {
        SceneObject* group = SceneObject::Create(Indexed("ProtestorsObjects", g), level);
        const auto& workers = layout.ProtestorsObjects[g];
        for (size_t w = 0; w < workers.size(); ++w) MakeWorker(group, g, w, workers[w]);
        data->ProtestorsObjects.emplace_back(group);
    }
    SceneObject* drop = MakeZone(level, "DropPoint", "DropPoint", layout.DropPoint);
    MakeCrowd(drop, layout.DropPoint);
    drop->SetActive(false);
    data->DropPoint = drop;
    data->NumberOfProtestorsPickPoints = layout.NumberOfProtestorsPickPoints;
    data->LevelTime = layout.LevelTime;
    data->LevelReward = layout.LevelReward;
    for (const std::string& name : layout.MapDestinations) {
        data->MapDestinations.emplace_back(level->FindChild(name));
    }
    return level;
}

SceneObject* MakeCamera(SceneObject* parent, const std::string& name, const Vector3& at,
                        const Vector3& lookAt) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->SetLocalPosition(at);
    o->SetLocalRotation(Quaternion::LookRotation(lookAt - at));
    o->AddComponent<engine::Camera>();
    return o;
}

SceneObject* BuildBus(const VehicleItem& item, size_t index, engine::Image* gauge) {
    const float rest = BusRestHeight();
    SceneObject* bus = SceneObject::Create(Indexed("Vehicles", index));
    bus->SetActive(false);
    bus->SetTag("Player");
    pkg::VehicleSpec tuning =
        pkg::VehicleSpec::FromRatings(item.Power, item.Suspension, item.Torque, item.Brakes);
    auto* body = bus->AddComponent<engine::Rigidbody>();
    body->SetMass(tuning.mass);
    auto* chassis = bus->AddComponent<engine::BoxCollider>();
    // From a little above the road to the roof; the origin is the centre of mass.
    chassis->SetSize({kBusWidth, kBusHeight, kBusLength});
    chassis->SetCenter({0, 0.35f + kBusHeight / 2 - rest, 0});
    auto* controller = bus->AddComponent<pkg::VehicleController>();
    controller->SetTuning(tuning);
    auto* gameplay = bus->AddComponent<Gameplay>();
    bus->AddComponent<RideKeeper>();

    // The boarding walk: from the kerb beside the front door (traffic keeps left, so the door
    // is on the left), through the door, down the aisle. At road height, like the workers.
    SceneObject* way = SceneObject::Create("WayPointsObject", bus);
    const Vector3 points[] = {
        {-2.8f, -rest, 3.8f}, {-0.9f, -rest, 3.8f}, {0, -rest, 2.2f}, {0, -rest, -1.5f}};
    for (size_t i = 0; i < std::size(points); ++i) {
        SceneObject::Create("WayPoint" + std::to_string(i), way)->SetLocalPosition(points[i]);
    }
    gameplay->WayPointsObject = way;

    SceneObject* seated = SceneObject::Create("ProtestorsOnBus", bus);
    for (int i = 0; i < 6; ++i) {
        SceneObject* sitter = SceneObject::Create("Seated" + std::to_string(i), seated);
        sitter->SetLocalPosition({i % 2 ? 0.6f : -0.6f, 0.4f, 2.5f - 1.2f * (i / 2)});
        kit::Piece(sitter, "Figure", SeatedPersonMesh(i * 3 + 1), {0, -1.08f, 0});
    }
    seated->SetActive(false);
    gameplay->ProtestorsOnBus = seated;

    // The chase rig places itself behind the bus; its child carries the camera.
    SceneObject* rig = SceneObject::Create("VehicleCamera", bus);
    rig->AddComponent<pkg::VehicleCamera>()->Target = bus;
    SceneObject* rigCam = MakeCamera(rig, "VehicleRigCamera", {0, 0, 0}, {0, 0, 1});
    gameplay->VehicleCamera = rig;
    gameplay->VehicleRigCamera = rigCam->GetComponent<engine::Camera>();

    SceneObject* other = MakeCamera(bus, "OtherCamera", {0, 3.5f, -13}, {0, 1, 4});
    other->AddComponent<CameraLookAtTarget>()->Speed = 3;  // most of the way in a second
    other->SetActive(false);
    gameplay->OtherCamera = other;

    SceneObject* parking = MakeCamera(bus, "ParkingCamera", {-10, 2.5f, 9}, {-1.5f, 0, 2});
    parking->SetActive(false);
    gameplay->ParkingCamera = parking;

    const Vector3 views[][2] = {
        {{-7, 2.2f, 9}, {0, 1, 0}}, {{0, 9, -4}, {0, 0, 6}}, {{6, 1.8f, -9}, {0, 1, 2}}};
    for (size_t i = 0; i < std::size(views); ++i) {
        SceneObject* v = SceneObject::Create(Indexed("PlayerCameraViews", i), bus);
        v->SetLocalPosition(views[i][0]);
        v->SetLocalRotation(Quaternion::LookRotation(views[i][1] - views[i][0]));
        gameplay->PlayerCameraViews.emplace_back(v);
    }

    SceneObject* lights = SceneObject::Create("Headlights", bus);
    lights->SetLocalPosition({0, 0, kBusLength / 2});
    lights->SetActive(false);
    gameplay->Headlights = lights;

    const BusModelParts model = AddBusModel(bus, index, -rest, lights);
    model.rig->Controller = controller;
    model.rig->Bus = gameplay;
    controller->LeftIndicators = {model.leftIndicators};
    controller->RightIndicators = {model.rightIndicators};

    AddExhaust(bus, rest, kBusLength);
    AddDrivingSounds(SceneObject::Create("All Audio Sources", bus));
    SceneObject::Create("MiniMapCamera", bus)->AddComponent<pkg::MiniMapCamera>();
    gameplay->ParkingImage = gauge;
    return bus;
}

}  // namespace

std::string LevelDataDir() {
    if (auto dir = engine::Settings::Get("level-data")) return *dir;
    return engine::GameData::Dir().string();
}

float BusRestHeight() { return 1.18f; }

namespace {

// The city and levels files as read once: they are the same for every load of the scene in a
// run, unless a file is changed on disk (a file's size and time are checked on each load).
struct Layouts {
    std::string dir;
    std::string stamp;
    LayoutLoader::CityResult city;
    LevelSet levels;
    std::string cityFault;
    std::shared_ptr<const pkg::RoadGraph> roads;
    // Built from the city with it, and again when the window that held its merge is gone.
    mutable std::shared_ptr<const CityScenery> scenery;
};

std::string FileStamp(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return "-";
    auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return "-";
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

std::shared_ptr<const Layouts> ReadLayouts(const std::string& dir) {
    static std::shared_ptr<const Layouts> last;
    const std::string stamp = FileStamp(dir + "/city.json") + " " + FileStamp(dir + "/levels.json");
    if (last && last->dir == dir && last->stamp == stamp) return last;
    auto made = std::make_shared<Layouts>();
    made->dir = dir;
    made->stamp = stamp;
    made->city = LayoutLoader::LoadCity(dir + "/city.json");
    if (made->city.City) {
        made->levels = LayoutLoader::LoadLevels(dir + "/levels.json", *made->city.City);
        made->roads = std::make_shared<const pkg::RoadGraph>(made->city.City->Roads);
        made->scenery = MakeCityScenery(*made->city.City);
    } else {
        made->cityFault = made->city.Errors.empty() ? dir + "/city.json: cannot be used"
                                                    : made->city.Errors.front().Text();
    }
    last = std::move(made);
    return last;
}

}  // namespace

LevelSummary SummarizeLevel(int id) {
    const std::shared_ptr<const Layouts> read = ReadLayouts(LevelDataDir());
    LevelSummary out;
    const LevelLayout* layout = read->city.City ? read->levels.Find(id) : nullptr;
    if (!layout) return out;
    out.valid = true;
    out.time = layout->LevelTime;
    out.reward = layout->LevelReward;
    out.roads = read->roads;
    out.stops.push_back(layout->LevelStartPosition.Position);
    for (const std::string& name : layout->MapDestinations)
        if (const LevelLayout::Zone* zone = layout->Destination(name))
            out.stops.push_back(zone->Position);
    return out;
}

void BuildGamePlayScene(engine::Scene&) {
    const std::shared_ptr<const Layouts> read = ReadLayouts(LevelDataDir());
    const LayoutLoader::CityResult& city = read->city;
    const LevelSet& levels = read->levels;
    const std::string& cityFault = read->cityFault;

    // First, so the level and bus are placed before anything else of the scene is created.
    auto* manager = SceneObject::Create("LevelManager")->AddComponent<LevelManager>();

    SceneObject* environment = SceneObject::Create("CityEnvironment");
    manager->CityEnvironment = environment;
    std::shared_ptr<const pkg::RoadGraph> roads = read->roads;
    if (city.City && CitySceneryLost(*read->scenery)) read->scenery = MakeCityScenery(*city.City);
    if (city.City) BuildCity(environment, *city.City, *read->scenery);

    SceneObject* traffic = SceneObject::Create("CityTraffic");
    traffic->SetActive(false);
    auto* cars = traffic->AddComponent<pkg::TrafficSystem>();
    cars->roads = roads;
    cars->driveOnLeft = !city.City || city.City->DriveOnLeft;
    cars->laneOffset = city.City ? city.City->LaneWidth / 2 : 2;
    cars->makeCar = MakeTrafficCar;
    PrepareTrafficLooks(cars->carCount);
    // The run's seed (--seed) also seeds where the cars start and which way they turn.
    if (auto seed = engine::Settings::Get("seed"))
        cars->seed = static_cast<uint32_t>(std::strtoul(seed->c_str(), nullptr, 10));
    manager->CityTraffic = traffic;
    AddTrafficHandler();

    SceneObject* route = SceneObject::Create("MiniMap");
    route->SetActive(false);
    auto* miniMap = route->AddComponent<pkg::MiniMapRoute>();
    miniMap->roads = roads;
    manager->MiniMap = miniMap;

    SceneObject* arrow = SceneObject::Create("Arrow");
    arrow->AddComponent<ArrowFollow>();
    AddArrowLook(arrow);
    manager->Arrow = arrow;

    SceneObject* canvas = MakeCanvas("Canvas");
    engine::Image* gauge = MakeImage(canvas, "ParkingImage", At(0.5f, 0.82f, 320, 28));
    gauge->SetFillAmount(0);
    gauge->color = {0.2f, 0.85f, 0.3f, 1};
    AddGaugeFrame(gauge, {320, 28});
    gauge->Owner()->SetActive(false);
    // Top right, under the dashboard's strip and over the gear selector.
    engine::Image* map = MakeImage(canvas, "MiniMapRenderer", At(1, 1, 190, 190, -105, -195));
    map->Owner()->AddComponent<GameMiniMapDisplay>();
    // Created only by the settings step, after the bus has registered.
    map->Owner()->SetActive(false);
    manager->MiniMapRenderer = map->Owner();
    BuildPlayScreen(canvas);

    // One level object per level of the catalogue, broken or not, so Id - 1 indexes them.
    const int levelCount = static_cast<int>(DataProvider::GetCityLevelsDataList().size());
    manager->LevelFaults.assign(static_cast<size_t>(levelCount), "");
    for (int id = 1; id <= levelCount; ++id) {
        const size_t i = static_cast<size_t>(id - 1);
        const LevelLayout* layout = city.City ? levels.Find(id) : nullptr;
        if (layout) {
            manager->Levels.emplace_back(BuildLevel(*layout, i));
        } else {
            SceneObject* empty = SceneObject::Create(Indexed("Levels", i));
            empty->SetActive(false);
            manager->Levels.emplace_back(empty);
            manager->LevelFaults[i] = city.City ? levels.Fault(id) : cityFault;
        }
    }

    const auto buses = DataProvider::GetVehiclesDataList();
    for (size_t i = 0; i < buses.size(); ++i) {
        manager->Vehicles.emplace_back(BuildBus(buses[i], i, gauge));
    }
    BuildWalker();
}

}  // namespace scenes
