#include "scenes/models/TrafficModels.h"

#include <array>
#include <string>

#include "packages/traffic/TrafficSystem.h"
#include "scenes/models/ModelKit.h"
#include "scenes/models/VehicleRig.h"

namespace scenes {

using engine::Color;
using engine::MeshBuilder;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using namespace kit::palette;
namespace shapes = engine::shapes;

namespace {

enum class Kind { Car, Van, Truck };

constexpr Color kPaints[] = {{0.78f, 0.12f, 0.12f, 1}, {0.92f, 0.92f, 0.9f, 1},
                             {0.14f, 0.32f, 0.68f, 1}, {0.2f, 0.2f, 0.22f, 1},
                             {0.22f, 0.55f, 0.3f, 1},  {0.85f, 0.65f, 0.2f, 1}};

struct KindShape {
    float wheelRadius, front, rear;  // axles along the car
};

KindShape ShapeOf(Kind kind) {
    switch (kind) {
        case Kind::Car:
            return {0.33f, 1.35f, -1.3f};
        case Kind::Van:
            return {0.36f, 1.45f, -1.35f};
        case Kind::Truck:
            break;
    }
    return {0.4f, 1.5f, -1.25f};
}

// Lamps and bumpers at the ends every kind shares: white ahead, red behind.
void Ends(MeshBuilder& b, float lampY) {
    const float front = 2.15f, rear = -2.15f;
    for (float side : {-1.0f, 1.0f}) {
        kit::Box(b, {side * 0.66f, lampY, front + 0.01f}, {0.34f, 0.14f, 0.04f}, kLampLit);
        kit::Box(b, {side * 0.7f, lampY, rear - 0.01f}, {0.26f, 0.16f, 0.04f}, kRedLit);
    }
    kit::Box(b, {0, 0.42f, front}, {1.86f, 0.2f, 0.12f}, kRubber, 0.04f);
    kit::Box(b, {0, 0.42f, rear}, {1.86f, 0.2f, 0.12f}, kRubber, 0.04f);
}

// The looks are kept for the run (see LookFor): the window holds their only copy once drawn.
std::shared_ptr<const engine::Mesh> DrawOnly(std::shared_ptr<engine::Mesh> mesh) {
    mesh->drawOnly = true;
    return engine::Mesh::KeepForTheRun(std::move(mesh));
}

// A kind's body in two meshes shared by every car of the kind: the painted panels in white,
// which the car's renderer tints with its paint, and the rest in its own colours. So the
// traffic draws each mesh once for all its cars instead of once per kind and paint.
struct Body {
    std::shared_ptr<const engine::Mesh> paint, trim;
};

Body BodyMeshes(Kind kind) {
    MeshBuilder p, b;
    const Color paint{};                                     // white: each car tints it
    const Quaternion across = Quaternion::Euler(0, -90, 0);  // a side profile pushed across
    switch (kind) {
        case Kind::Car: {
            kit::Box(p, {0, 0.62f, 0}, {1.8f, 0.56f, 4.26f}, paint, 0.1f);
            const std::vector<Vector2> cabin = {
                {-1.55f, 0.88f}, {0.95f, 0.88f}, {0.35f, 1.4f}, {-1.2f, 1.4f}};
            b.Add(shapes::Extrude(cabin, 1.6f), engine::Placement{{}, across, Vector3::One()},
                  kGlass);
            kit::Box(p, {0, 1.42f, -0.42f}, {1.62f, 0.06f, 1.5f}, paint);
            Ends(b, 0.7f);
            break;
        }
        case Kind::Van: {
            kit::Box(p, {0, 1.22f, -0.3f}, {1.9f, 1.75f, 3.7f}, paint, 0.12f);
            kit::Box(p, {0, 0.72f, 1.7f}, {1.86f, 0.75f, 0.9f}, paint, 0.1f);
            kit::Box(b, {0, 1.55f, 1.5f}, {1.7f, 0.8f, 0.5f}, kGlass, 0.0f,
                     Quaternion::Euler(-30, 0, 0));
            for (float side : {-1.0f, 1.0f})
                kit::Box(b, {side * 0.96f, 1.55f, 0.95f}, {0.03f, 0.55f, 0.8f}, kGlass);
            Ends(b, 0.78f);
            break;
        }
        case Kind::Truck: {
            kit::Box(b, {0, 0.5f, -0.2f}, {1.4f, 0.25f, 4.0f}, kRubber);        // chassis
            kit::Box(p, {0, 1.25f, 1.45f}, {1.9f, 1.55f, 1.3f}, paint, 0.12f);  // cab
            kit::Box(b, {0, 1.62f, 2.11f}, {1.7f, 0.62f, 0.04f}, kGlass);       // windscreen
            for (float side : {-1.0f, 1.0f})
                kit::Box(b, {side * 0.96f, 1.62f, 1.55f}, {0.03f, 0.55f, 0.8f}, kGlass);
            kit::Box(b, {0, 1.55f, -0.75f}, {1.94f, 1.8f, 2.9f}, kWhite, 0.06f);  // cargo box
            kit::Box(p, {0, 2.0f, -0.75f}, {1.96f, 0.18f, 2.92f}, paint);         // a stripe
            Ends(b, 0.7f);
            break;
        }
    }
    return {DrawOnly(std::move(p).Build()), DrawOnly(std::move(b).Build())};
}

// Every kind's wheels are this one axle scaled across to its radius (the axle runs along x),
// so all the traffic's wheels are one mesh.
constexpr float kAxleRadius = 0.33f;

std::shared_ptr<const engine::Mesh> AxleMesh() {
    static std::shared_ptr<const engine::Mesh> mesh;
    // Made again when the window that held it since it let go of its arrays is gone.
    if (mesh && !mesh->Lost()) return mesh;
    MeshBuilder b;
    const Quaternion axle = Quaternion::Euler(0, 0, 90);
    const float radius = kAxleRadius;
    for (float side : {-0.86f, 0.86f}) {
        b.Add(shapes::Cylinder(radius, 0.24f, 12), {side, 0, 0}, kTyre, axle);
        b.Add(shapes::Cylinder(radius * 0.55f, 0.26f, 8), {side, 0, 0}, kSteel, axle);
        kit::Box(b, {side, 0, 0}, {0.27f, radius * 0.2f, radius * 1.0f}, kit::Shade(kSteel, 0.5f));
    }
    mesh = DrawOnly(std::move(b).Build());
    return mesh;
}

struct Look {
    Body body;
    KindShape shape;
};

const Look& LookFor(Kind kind) {
    static std::array<Look, 3> made;
    Look& look = made[static_cast<size_t>(kind)];
    // Made again when the window that held it since it let go of its arrays is gone.
    if (look.body.trim && !look.body.trim->Lost() && !look.body.paint->Lost()) return look;
    look.shape = ShapeOf(kind);
    look.body = BodyMeshes(kind);
    return look;
}

struct CarLook {
    const Look* look;
    Color paint;
};

CarLook LookOfCar(int index) {
    const auto i = static_cast<size_t>(index < 0 ? -index : index);
    // Cars most often, then vans, then trucks; colours run through the palette on their own.
    static constexpr Kind kKinds[] = {Kind::Car, Kind::Van, Kind::Car, Kind::Truck, Kind::Car};
    return {&LookFor(kKinds[i % std::size(kKinds)]), kPaints[(i * 7 / 5) % std::size(kPaints)]};
}

}  // namespace

void PrepareTrafficLooks(int count) {
    for (int i = 0; i < count; ++i) LookOfCar(i);
}

SceneObject* MakeTrafficCar(SceneObject* parent, int index) {
    SceneObject* car = pkg::TrafficSystem::MakeCarBody(parent, index);
    const CarLook carLook = LookOfCar(index);
    const Look& look = *carLook.look;
    SceneObject* model = kit::Piece(car, "Model", look.body.trim);
    auto* paint = model->AddComponent<engine::MeshRenderer>();
    paint->mesh = look.body.paint;
    paint->color = carLook.paint;
    auto* rig = model->AddComponent<VehicleRig>();
    rig->WheelRadius = look.shape.wheelRadius;
    const float across = look.shape.wheelRadius / kAxleRadius;
    for (float z : {look.shape.front, look.shape.rear}) {
        SceneObject* axle = kit::Piece(model, z > 0 ? "FrontWheels" : "RearWheels", AxleMesh(),
                                       {0, look.shape.wheelRadius, z});
        axle->SetLocalScale({1, across, across});
        rig->Wheels.push_back({axle, false});
    }
    return car;
}

}  // namespace scenes
