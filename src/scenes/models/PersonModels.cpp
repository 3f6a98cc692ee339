#include "scenes/models/PersonModels.h"

#include <map>
#include <tuple>

#include "scenes/models/ModelKit.h"

namespace scenes {

using engine::Color;
using engine::MeshBuilder;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using namespace kit::palette;
namespace shapes = engine::shapes;

namespace {

constexpr Color kShirts[] = {{0.85f, 0.25f, 0.2f, 1},  {0.2f, 0.45f, 0.8f, 1},
                             {0.95f, 0.95f, 0.92f, 1}, {0.25f, 0.6f, 0.35f, 1},
                             {0.9f, 0.7f, 0.2f, 1},    {0.5f, 0.3f, 0.6f, 1},
                             {0.92f, 0.5f, 0.15f, 1}};
constexpr Color kTrousers[] = {{0.18f, 0.2f, 0.3f, 1},
                               {0.35f, 0.3f, 0.25f, 1},
                               {0.85f, 0.83f, 0.78f, 1},
                               {0.12f, 0.12f, 0.14f, 1}};
constexpr Color kHair{0.12f, 0.1f, 0.08f, 1};
constexpr Color kPlacards[] = {
    {0.95f, 0.95f, 0.9f, 1}, {0.95f, 0.85f, 0.3f, 1}, {0.3f, 0.7f, 0.4f, 1}};

constexpr float kHip = 0.95f, kShoulder = 1.52f;

struct Clothes {
    Color skin, shirt, trousers;
    bool cap;
};

Clothes ClothesOf(int variety) {
    const auto v = static_cast<size_t>(variety < 0 ? -variety : variety);
    return {kSkin[v % std::size(kSkin)], kShirts[v % std::size(kShirts)],
            kTrousers[(v / 2) % std::size(kTrousers)], v % 4 == 1};
}

void Torso(MeshBuilder& b, const Clothes& c, bool head) {
    kit::Box(b, {0, kHip + 0.05f, 0}, {0.42f, 0.2f, 0.24f}, c.trousers, 0.04f);
    kit::Box(b, {0, 1.27f, 0}, {0.48f, 0.6f, 0.27f}, c.shirt, 0.06f);
    if (!head) return;
    b.Add(shapes::Cylinder(0.06f, 0.12f, 6), {0, 1.6f, 0}, c.skin);
    b.Add(shapes::Sphere(0.13f, 8, 6), {0, 1.74f, 0}, c.skin);
    // Hair, or a cap with its peak.
    const Color top = c.cap ? c.shirt : kHair;
    b.Add(shapes::Sphere(0.135f, 8, 6), engine::Placement{{0, 1.79f, -0.01f}, {}, {1, 0.6f, 1}},
          top);
    if (c.cap) kit::Box(b, {0, 1.8f, 0.14f}, {0.22f, 0.03f, 0.12f}, top);
}

// A limb hangs from its pivot (shoulder or hip) down -y.
void Arm(MeshBuilder& b, const Clothes& c, Vector3 pivot) {
    kit::Box(b, pivot + Vector3{0, -0.28f, 0}, {0.13f, 0.56f, 0.15f}, c.shirt, 0.03f);
    b.Add(shapes::Sphere(0.07f, 6, 4), pivot + Vector3{0, -0.62f, 0}, c.skin);
}

void Leg(MeshBuilder& b, const Clothes& c, Vector3 pivot) {
    kit::Box(b, pivot + Vector3{0, -0.45f, 0}, {0.18f, 0.86f, 0.2f}, c.trousers, 0.03f);
    kit::Box(b, pivot + Vector3{0, -0.9f, 0.05f}, {0.17f, 0.1f, 0.3f}, kRubber, 0.02f);
}

using Key = std::tuple<int, int, int>;  // what, variety, option

template <class F>
std::shared_ptr<const engine::Mesh> Cached(Key key, F&& build) {
    static std::map<Key, std::shared_ptr<const engine::Mesh>> made;
    auto& mesh = made[key];
    // Made again when the window that held it since it let go of its arrays is gone.
    if (!mesh || mesh->Lost()) {
        MeshBuilder b;
        build(b);
        std::shared_ptr<engine::Mesh> made = b.Build();
        made->drawOnly = true;
        mesh = std::move(made);
    }
    return mesh;
}

constexpr int kVarieties = 28;  // enough to look varied, few enough to share meshes

}  // namespace

PersonParts AddPerson(SceneObject* parent, const PersonOptions& options) {
    const int v = ((options.variety % kVarieties) + kVarieties) % kVarieties;
    const Clothes c = ClothesOf(v);
    PersonParts parts;
    const int shape = options.placard * 4 + options.head * 2 + options.limbs;
    auto body = Cached({0, v, shape}, [&](MeshBuilder& b) {
        Torso(b, c, options.head);
        if (!options.limbs) {
            for (float side : {-1.0f, 1.0f}) {
                Arm(b, c, {side * 0.31f, kShoulder, 0});
                Leg(b, c, {side * 0.11f, kHip, 0});
            }
        }
        if (options.placard) {
            kit::Box(b, {0.05f, 1.75f, 0.3f}, {0.04f, 1.5f, 0.04f}, kBark);
            const Color board = kPlacards[static_cast<size_t>(v) % std::size(kPlacards)];
            kit::Box(b, {0.05f, 2.35f, 0.32f}, {0.8f, 0.5f, 0.03f}, board, 0.01f);
            // Slogan bars painted on both faces.
            for (float face : {-1.0f, 1.0f}) {
                kit::Box(b, {0.05f, 2.42f, 0.32f + face * 0.02f}, {0.6f, 0.08f, 0.01f},
                         {0.75f, 0.12f, 0.1f, 1});
                kit::Box(b, {0.05f, 2.26f, 0.32f + face * 0.02f}, {0.45f, 0.06f, 0.01f},
                         {0.15f, 0.15f, 0.18f, 1});
            }
        }
    });
    parts.figure = kit::Piece(parent, "Figure", body, {0, options.ground, 0});
    if (!options.limbs) return parts;
    auto arm = Cached({1, v, 0}, [&](MeshBuilder& b) { Arm(b, c, {}); });
    auto leg = Cached({2, v, 0}, [&](MeshBuilder& b) { Leg(b, c, {}); });
    parts.leftArm = kit::Piece(parts.figure, "LeftArm", arm, {-0.31f, kShoulder, 0});
    parts.rightArm = kit::Piece(parts.figure, "RightArm", arm, {0.31f, kShoulder, 0});
    parts.leftLeg = kit::Piece(parts.figure, "LeftLeg", leg, {-0.11f, kHip, 0});
    parts.rightLeg = kit::Piece(parts.figure, "RightLeg", leg, {0.11f, kHip, 0});
    return parts;
}

std::shared_ptr<const engine::Mesh> SeatedPersonMesh(int variety) {
    const int v = ((variety % kVarieties) + kVarieties) % kVarieties;
    return Cached({3, v, 0}, [&](MeshBuilder& b) {
        const Clothes c = ClothesOf(v);
        // Seated: the hips at seat height, so the whole figure sits lower by the thigh.
        MeshBuilder upper;
        Torso(upper, c, true);
        Arm(upper, c, {-0.31f, kShoulder, 0});
        Arm(upper, c, {0.31f, kShoulder, 0});
        b.Add(upper.Data(), engine::Placement{{0, -0.45f, 0}, {}, Vector3::One()});
        for (float x : {-0.11f, 0.11f}) {
            kit::Box(b, {x, kHip - 0.45f, 0.25f}, {0.18f, 0.2f, 0.5f}, c.trousers, 0.03f);
            kit::Box(b, {x, kHip - 0.7f, 0.5f}, {0.17f, 0.45f, 0.18f}, c.trousers, 0.03f);
        }
    });
}

}  // namespace scenes
