#include "scenes/models/BusModels.h"

#include <map>
#include <string>

#include "engine/mesh/Shapes.h"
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

// Every bus shares the play scene's chassis: 2.5 wide, 11.5 long, from 0.35 to 3.35 above the
// road, so the model fills the collider the physics drives.
constexpr float kHalfWidth = 1.25f;
constexpr float kFront = 5.75f, kRear = -5.75f;
// The tyres' outer faces stand a little proud of the sides, in front of their dark arches.
constexpr float kWheelX = 1.12f;

// The parts whose place differs between the three buses.
struct Body {
    std::vector<Vector2> profile;  // side outline, (along, up)
    float windowLow, windowHigh;   // the side glass band
    float windowFrom, windowTo;    // along the bus
    float pillarEvery;
    float screenLow, screenHigh;  // the windscreen
    float screenRake = 0;         // degrees the windscreen leans back
    float stripeY, stripeHeight;
};

void SideGlassRun(MeshBuilder& b, float side, float from, float to, const Body& s) {
    if (to - from < 0.05f) return;
    const float h = s.windowHigh - s.windowLow, y = (s.windowLow + s.windowHigh) / 2;
    kit::Box(b, {side * (kHalfWidth + 0.01f), y, (from + to) / 2}, {0.03f, h, to - from}, kGlass);
}

void Shell(const BusLook& look, MeshBuilder& b, const Body& s, BusFrame& frame) {
    // The profile pushed across the width: the painted shell.
    b.Add(shapes::Extrude(s.profile, 2 * kHalfWidth),
          engine::Placement{{}, Quaternion::Euler(0, -90, 0), Vector3::One()}, look.paint);
    // Side glass with pillars; the left side leaves the door's opening to the door leaves.
    for (float side : {-1.0f, 1.0f}) {
        if (side < 0) {
            SideGlassRun(b, side, s.windowFrom, frame.doorRear - 0.08f, s);
            SideGlassRun(b, side, frame.doorFront + 0.08f, s.windowTo, s);
        } else {
            SideGlassRun(b, side, s.windowFrom, s.windowTo, s);
        }
        const float h = s.windowHigh - s.windowLow + 0.04f, y = (s.windowLow + s.windowHigh) / 2;
        for (float z = s.windowFrom; z <= s.windowTo + 0.01f; z += s.pillarEvery) {
            if (side < 0 && z > frame.doorRear - 0.1f && z < frame.doorFront + 0.1f) continue;
            kit::Box(b, {side * (kHalfWidth + 0.025f), y, z}, {0.05f, h, 0.12f},
                     kit::Shade(look.paint, 0.8f));
        }
        kit::Box(b, {side * (kHalfWidth + 0.012f), s.stripeY, -0.1f},
                 {0.024f, s.stripeHeight, kFront - kRear - 0.5f}, look.trim);
        // Wheel arches, dark, so the wheels sit in the body rather than on it.
        for (const BusFrame::Wheel& w : frame.wheels) {
            if ((w.at.x < 0) != (side < 0)) continue;
            kit::Box(b, {side * (kHalfWidth + 0.012f), 0.62f, w.at.z}, {0.02f, 0.66f, 1.4f}, kTyre);
        }
    }
    // The door frame on the left, dark round the leaves.
    kit::Box(b, {-(kHalfWidth + 0.004f), 1.66f, (frame.doorFront + frame.doorRear) / 2},
             {0.02f, 2.52f, frame.doorFront - frame.doorRear + 0.1f}, kRubber);
    // Windscreen and rear window.
    const float screenH = s.screenHigh - s.screenLow;
    kit::Box(b, {0, (s.screenLow + s.screenHigh) / 2, kFront + 0.01f}, {2.25f, screenH, 0.04f},
             kGlass, 0, Quaternion::Euler(-s.screenRake, 0, 0));
    kit::Box(b, {0, (s.windowLow + s.windowHigh) / 2 + 0.1f, kRear - 0.01f},
             {2.0f, s.windowHigh - s.windowLow - 0.2f, 0.04f}, kGlass);
    // Lamps as they look unlit, bumpers, mirrors, the destination sign.
    for (float side : {-1.0f, 1.0f}) {
        kit::Box(b, {side * 0.82f, 0.85f, kFront + 0.02f}, {0.5f, 0.26f, 0.04f}, kLampOff, 0.02f);
        kit::Box(b, {side * 1.1f, 1.13f, kFront + 0.02f}, {0.2f, 0.15f, 0.04f}, kAmberOff);
        kit::Box(b, {side * 0.95f, 0.95f, kRear - 0.02f}, {0.3f, 0.4f, 0.04f}, kRedOff);
        kit::Box(b, {side * 0.95f, 1.3f, kRear - 0.02f}, {0.3f, 0.16f, 0.04f}, kAmberOff);
        kit::Box(b, {side * 1.4f, 2.62f, kFront - 0.3f}, {0.34f, 0.05f, 0.05f}, kRubber);
        kit::Box(b, {side * 1.55f, 2.35f, kFront - 0.26f}, {0.08f, 0.5f, 0.24f}, kRubber, 0.02f);
    }
    for (float end : {kFront + 0.08f, kRear - 0.08f})
        kit::Box(b, {0, 0.5f, end}, {2.54f, 0.3f, 0.2f}, kRubber, 0.06f);
    kit::Box(b, {0, s.screenHigh + 0.14f, kFront + 0.015f}, {1.7f, 0.22f, 0.03f}, kTyre);
    kit::Box(b, {0, s.screenHigh + 0.14f, kFront + 0.03f}, {1.2f, 0.07f, 0.02f}, kAmberLit);
}

void FourWheels(BusFrame& f, float front, float rear) {
    for (float x : {-kWheelX, kWheelX}) {
        f.wheels.push_back({{x, f.wheelRadius, front}, true});
        f.wheels.push_back({{x, f.wheelRadius, rear}, false});
    }
}

// A rounded city bus of the old school: sloping roof ends, a red stripe, white roof.
void BuildClassic(const BusLook& look, MeshBuilder& b, BusFrame& f) {
    FourWheels(f, 3.1f, -3.0f);
    Body s;
    s.profile = {{kRear, 0.35f},          {kFront, 0.35f},
                 {kFront, 2.75f},         {kFront - 0.15f, 3.12f},
                 {kFront - 0.45f, 3.35f}, {kRear + 0.4f, 3.35f},
                 {kRear + 0.1f, 3.15f},   {kRear, 2.8f}};
    s.windowLow = 1.75f, s.windowHigh = 2.85f, s.windowFrom = -5.2f, s.windowTo = 4.9f;
    s.pillarEvery = 1.45f;
    s.screenLow = 1.3f, s.screenHigh = 2.75f;
    s.stripeY = 1.35f, s.stripeHeight = 0.26f;
    Shell(look, b, s, f);
    kit::Box(b, {0, 3.37f, -0.1f}, {2.2f, 0.06f, 10.2f}, kWhite);
    kit::Box(b, {0, 3.45f, -4.4f}, {1.4f, 0.18f, 1.3f}, kSteel, 0.05f);  // roof vent
}

// A low-floor city bus: a square glass front down to the bumper, deep windows, a roof pod.
void BuildLowFloor(const BusLook& look, MeshBuilder& b, BusFrame& f) {
    FourWheels(f, 3.1f, -2.9f);
    Body s;
    s.profile = {{kRear, 0.35f},         {kFront, 0.35f},       {kFront, 3.25f},
                 {kFront - 0.1f, 3.35f}, {kRear + 0.1f, 3.35f}, {kRear, 3.25f}};
    s.windowLow = 1.15f, s.windowHigh = 3.0f, s.windowFrom = -5.3f, s.windowTo = 5.2f;
    s.pillarEvery = 1.75f;
    s.screenLow = 1.05f, s.screenHigh = 3.0f;
    s.stripeY = 0.8f, s.stripeHeight = 0.4f;
    Shell(look, b, s, f);
    kit::Box(b, {0, 3.55f, -0.8f}, {1.9f, 0.4f, 3.8f}, kWhite, 0.15f);  // air conditioning
    kit::Box(b, {0, 3.45f, -4.9f}, {2.3f, 0.2f, 1.6f}, kit::Shade(look.paint, 0.85f), 0.08f);
}

// A touring coach: a raked windscreen, tall tinted windows, luggage doors, a tandem rear axle.
void BuildCoach(const BusLook& look, MeshBuilder& b, BusFrame& f) {
    f.wheels.push_back({{-kWheelX, f.wheelRadius, 3.1f}, true});
    f.wheels.push_back({{kWheelX, f.wheelRadius, 3.1f}, true});
    for (float z : {-2.5f, -3.65f}) {
        f.wheels.push_back({{-kWheelX, f.wheelRadius, z}, false});
        f.wheels.push_back({{kWheelX, f.wheelRadius, z}, false});
    }
    Body s;
    s.profile = {{kRear, 0.35f},         {kFront, 0.35f},        {kFront, 1.6f},
                 {kFront - 0.35f, 3.2f}, {kFront - 0.6f, 3.35f}, {kRear + 0.2f, 3.35f},
                 {kRear, 3.1f}};
    s.windowLow = 1.95f, s.windowHigh = 3.05f, s.windowFrom = -5.3f, s.windowTo = 4.9f;
    s.pillarEvery = 1.6f;
    s.screenLow = 1.62f, s.screenHigh = 3.1f;
    s.screenRake = 12;
    s.stripeY = 1.72f, s.stripeHeight = 0.18f;
    Shell(look, b, s, f);
    for (float side : {-1.0f, 1.0f}) {
        for (float z : {-1.2f, 0.6f})  // luggage bay doors between the axles
            kit::Box(b, {side * (kHalfWidth + 0.008f), 1.0f, z}, {0.02f, 0.8f, 1.6f},
                     kit::Shade(look.paint, 0.78f), 0.0f);
    }
    kit::Box(b, {0, 3.42f, -0.3f}, {2.1f, 0.12f, 9.5f}, kit::Shade(look.paint, 0.9f), 0.05f);
}

// The bus models are kept for the run: once drawn, the window holds their only copy.
std::shared_ptr<const engine::Mesh> DrawOnly(std::shared_ptr<engine::Mesh> mesh) {
    mesh->drawOnly = true;
    return engine::Mesh::KeepForTheRun(std::move(mesh));
}

struct Made {
    std::shared_ptr<const engine::Mesh> body, leftLamps, rightLamps, brakeLamps, headLamps, beams;
    BusFrame frame;
};

std::shared_ptr<const engine::Mesh> WheelMesh(float radius) {
    static std::map<float, std::shared_ptr<const engine::Mesh>> made;
    auto& mesh = made[radius];
    if (mesh && !mesh->Lost()) return mesh;
    MeshBuilder b;
    const Quaternion axle = Quaternion::Euler(0, 0, 90);
    b.Add(shapes::Cylinder(radius, 0.34f, 14), {}, kTyre, axle);
    b.Add(shapes::Cylinder(radius * 0.58f, 0.36f, 10), {}, kSteel, axle);
    // A bar across the hub, so a turning wheel shows it turns.
    kit::Box(b, {0, 0, 0}, {0.38f, radius * 0.18f, radius * 1.05f}, kit::Shade(kSteel, 0.55f));
    mesh = DrawOnly(b.Build());
    return mesh;
}

const Made& MadeFor(size_t index) {
    static std::map<size_t, Made> made;
    auto found = made.find(index);
    // Made again when the window that held the meshes since they let go of their arrays is gone.
    if (found != made.end()) {
        const Made& m = found->second;
        bool lost = false;
        for (const auto* mesh :
             {&m.body, &m.leftLamps, &m.rightLamps, &m.brakeLamps, &m.headLamps, &m.beams})
            lost = lost || (*mesh)->Lost();
        if (!lost) return m;
    }
    Made m;
    const BusLook& look = BusLookAt(index);
    MeshBuilder body;
    look.build(look, body, m.frame);
    m.body = DrawOnly(body.Build());
    MeshBuilder left, right, brake, head;
    for (float side : {-1.0f, 1.0f}) {
        MeshBuilder& b = side < 0 ? left : right;
        kit::Box(b, {side * 1.1f, 1.13f, kFront + 0.04f}, {0.2f, 0.15f, 0.03f}, kAmberLit);
        kit::Box(b, {side * 0.95f, 1.3f, kRear - 0.04f}, {0.3f, 0.16f, 0.03f}, kAmberLit);
        kit::Box(b, {side * (kHalfWidth + 0.03f), 1.0f, kFront - 1.2f}, {0.03f, 0.1f, 0.22f},
                 kAmberLit);
        kit::Box(brake, {side * 0.95f, 0.95f, kRear - 0.04f}, {0.3f, 0.4f, 0.03f}, kRedLit);
        kit::Box(head, {side * 0.82f, 0.85f, kFront + 0.04f}, {0.46f, 0.22f, 0.03f}, kLampLit);
    }
    kit::Box(brake, {0, 3.2f, kRear - 0.03f}, {0.7f, 0.07f, 0.03f}, kRedLit);
    // The pool the lamps throw on the road ahead: seen through, so a mesh of its own.
    MeshBuilder beams;
    beams.Add(shapes::Cylinder(1, 0.02f, 16),
              engine::Placement{{0, 0.04f, kFront + 7}, {}, {2.6f, 1, 5.5f}},
              {1, 0.96f, 0.75f, 0.22f});
    m.beams = DrawOnly(beams.Build());
    m.leftLamps = DrawOnly(left.Build());
    m.rightLamps = DrawOnly(right.Build());
    m.brakeLamps = DrawOnly(brake.Build());
    m.headLamps = DrawOnly(head.Build());
    return made.insert_or_assign(index, std::move(m)).first->second;
}

}  // namespace

const std::vector<BusLook>& BusCatalogue() {
    static const std::vector<BusLook> looks = {
        {"City Classic", {0.95f, 0.75f, 0.1f, 1}, {0.85f, 0.2f, 0.15f, 1}, BuildClassic},
        {"Low Floor", {0.2f, 0.55f, 0.9f, 1}, {0.95f, 0.95f, 0.95f, 1}, BuildLowFloor},
        {"Coach", {0.85f, 0.2f, 0.25f, 1}, {0.1f, 0.1f, 0.12f, 1}, BuildCoach},
    };
    return looks;
}

const BusLook& BusLookAt(size_t index) { return BusCatalogue()[index % BusCatalogue().size()]; }

BusModelParts AddBusModel(SceneObject* bus, size_t index, float ground, SceneObject* headlights) {
    const Made& made = MadeFor(index);
    SceneObject* model = kit::Piece(bus, "Model", made.body, {0, ground, 0});
    BusModelParts parts;
    auto* rig = model->AddComponent<VehicleRig>();
    parts.rig = rig;
    rig->WheelRadius = made.frame.wheelRadius;
    const auto wheel = WheelMesh(made.frame.wheelRadius);
    for (size_t i = 0; i < made.frame.wheels.size(); ++i) {
        const BusFrame::Wheel& w = made.frame.wheels[i];
        rig->Wheels.push_back(
            {kit::Piece(model, "Wheel" + std::to_string(i), wheel, w.at), w.steered});
    }
    // Two leaves, hinged at the opening's ends, that swing out from the side.
    static const std::shared_ptr<const engine::Mesh> leafMeshes[2] = {
        [] {
            MeshBuilder b;
            kit::Box(b, {0, 1.66f, -0.28f}, {0.05f, 2.45f, 0.54f}, kRubber);
            kit::Box(b, {-0.01f, 1.75f, -0.28f}, {0.06f, 2.0f, 0.42f}, kGlass);
            return engine::Mesh::KeepForTheRun(b.Build());
        }(),
        [] {
            MeshBuilder b;
            kit::Box(b, {0, 1.66f, 0.28f}, {0.05f, 2.45f, 0.54f}, kRubber);
            kit::Box(b, {-0.01f, 1.75f, 0.28f}, {0.06f, 2.0f, 0.42f}, kGlass);
            return engine::Mesh::KeepForTheRun(b.Build());
        }(),
    };
    const float x = -(kHalfWidth + 0.02f);
    rig->Door.push_back(
        {kit::Piece(model, "DoorFront", leafMeshes[0], {x, 0, made.frame.doorFront}), 80});
    rig->Door.push_back(
        {kit::Piece(model, "DoorRear", leafMeshes[1], {x, 0, made.frame.doorRear}), -80});

    parts.leftIndicators = kit::Piece(model, "LeftIndicatorLamps", made.leftLamps);
    parts.rightIndicators = kit::Piece(model, "RightIndicatorLamps", made.rightLamps);
    parts.brakeLamps = kit::Piece(model, "BrakeLamps", made.brakeLamps);
    for (SceneObject* lamp : {parts.leftIndicators, parts.rightIndicators, parts.brakeLamps})
        lamp->SetActive(false);
    rig->BrakeLamps = parts.brakeLamps;
    if (headlights) {
        // In the holder's axes: it stands wherever the set-up put it on the bus.
        const Vector3 at = Vector3{0, ground, 0} - headlights->LocalPosition();
        SceneObject* lamps = kit::Piece(headlights, "HeadLamps", made.headLamps, at);
        kit::Piece(lamps, "Beams", made.beams);
    }
    return parts;
}

}  // namespace scenes
