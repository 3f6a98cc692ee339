/*
 * Builds people from boxes, spheres and cylinders, either as a standing figure assembled from
 * objects in the scene or as a single seated mesh. Both routes wrap the variety number into a
 * fixed range, turn it into a set of clothes and fetch geometry through one cache, which builds a
 * mesh on first use and again if it has been lost. Standing figures share uncoloured part meshes
 * and put the clothes' colours on their renderers. The seated mesh has its colours built in, so it
 * is cached per variety.
 */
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

// Heights above the soles. A leg hung at kHip has its shoe centred 0.9 below with a half height of
// 0.05, so the sole ends 0.95 down, at y = 0. Changing kHip alone would lift or sink the feet.
constexpr float kHip = 0.95f, kShoulder = 1.52f;

struct Clothes {
    Color skin, shirt, trousers;
    bool cap;
};

// Each item takes its own remainder, so neighbouring numbers differ in several ways. Trousers use
// v / 2 because there are as many of them as skins, and plain v would tie the two together. For
// example, 9 gives skin 1, shirt 2, trousers 0 and a cap.
Clothes ClothesOf(int variety) {
    const auto v = static_cast<size_t>(variety < 0 ? -variety : variety);
    return {kSkin[v % std::size(kSkin)], kShirts[v % std::size(kShirts)],
            kTrousers[(v / 2) % std::size(kTrousers)], v % 4 == 1};
}

// Upper body in the standing pose with colours built in, used for the seated mesh. Its sizes
// repeat those in PartMesh, so change both together or seated and standing people will no longer
// match.
void Torso(MeshBuilder& b, const Clothes& c, bool head) {
    kit::Box(b, {0, kHip + 0.05f, 0}, {0.42f, 0.2f, 0.24f}, c.trousers, 0.04f);
    kit::Box(b, {0, 1.27f, 0}, {0.48f, 0.6f, 0.27f}, c.shirt, 0.06f);
    if (!head) return;
    b.Add(shapes::Cylinder(0.06f, 0.12f, 6), {0, 1.6f, 0}, c.skin);
    b.Add(shapes::Sphere(0.13f, 8, 6), {0, 1.74f, 0}, c.skin);
    // Hair, or a cap with its peak.
    const Color top = c.cap ? c.shirt : kHair;
    // Slightly wider than the head's 0.13 sphere and flattened to 0.6 of its height, it reaches y
    // = 1.871, just over the head's top at 1.87, and leaves the face bare below.
    b.Add(shapes::Sphere(0.135f, 8, 6), engine::Placement{{0, 1.79f, -0.01f}, {}, {1, 0.6f, 1}},
          top);
    if (c.cap) kit::Box(b, {0, 1.8f, 0.14f}, {0.22f, 0.03f, 0.12f}, top);
}

// A limb hangs from its pivot (shoulder or hip) down -y.
void Arm(MeshBuilder& b, const Clothes& c, Vector3 pivot) {
    kit::Box(b, pivot + Vector3{0, -0.28f, 0}, {0.13f, 0.56f, 0.15f}, c.shirt, 0.03f);
    b.Add(shapes::Sphere(0.07f, 6, 4), pivot + Vector3{0, -0.62f, 0}, c.skin);
}

using Key = std::tuple<int, int, int>;  // what, variety, option

template <class F>
std::shared_ptr<const engine::Mesh> Cached(Key key, F&& build) {
    // A static in a template exists once per builder type, so each calling lambda has its own map
    // and its keys need to be distinct only within that caller.
    static std::map<Key, std::shared_ptr<const engine::Mesh>> made;
    // A reference into the map, so the assignment below stores the new mesh for later calls; a new
    // key starts as null and is built at once.
    auto& mesh = made[key];
    // Made again when the window that held it since it let go of its arrays is gone.
    if (!mesh || mesh->Lost()) {
        MeshBuilder b;
        build(b);
        std::shared_ptr<engine::Mesh> made = b.Build();
        made->drawOnly = true;
        mesh = engine::Mesh::KeepForTheRun(std::move(made));
    }
    return mesh;
}

constexpr int kVarieties = 28;  // enough to look varied, few enough to share meshes

// A figure's parts by colour: each mesh is white where its renderer gives the colour, and is
// shared by every figure of its shape, so the people draw a few meshes in all instead of
// three or more each.
enum class Part { Trousers, Shirt, Skin, Hair, Cap, Shoes, Pole, Board, Arm, Hand, Leg, Shoe };

// The key holds both flags even for parts whose shape ignores them. Callers therefore pass the
// same values for such a part each time, or an identical second mesh would be built and the
// sharing lost.
std::shared_ptr<const engine::Mesh> PartMesh(Part part, bool limbs, bool head = true) {
    return Cached({10 + static_cast<int>(part), head, limbs}, [&](MeshBuilder& b) {
        switch (part) {
            case Part::Trousers:
                kit::Box(b, {0, kHip + 0.05f, 0}, {0.42f, 0.2f, 0.24f}, {}, 0.04f);
                // Without separate limbs the legs are fused into this mesh and take its colour;
                // with them, Limb supplies the legs.
                if (!limbs) {
                    for (float side : {-1.0f, 1.0f})
                        kit::Box(b, Vector3{side * 0.11f, kHip - 0.45f, 0}, {0.18f, 0.86f, 0.2f},
                                 {}, 0.03f);
                }
                break;
            case Part::Shirt:
                kit::Box(b, {0, 1.27f, 0}, {0.48f, 0.6f, 0.27f}, {}, 0.06f);
                if (!limbs) {
                    for (float side : {-1.0f, 1.0f})
                        kit::Box(b, Vector3{side * 0.31f, kShoulder - 0.28f, 0},
                                 {0.13f, 0.56f, 0.15f}, {}, 0.03f);
                }
                break;
            case Part::Skin:  // the neck and head; the hands too where the arms are in the body
                if (head) {
                    b.Add(shapes::Cylinder(0.06f, 0.12f, 6), {0, 1.6f, 0}, {});
                    b.Add(shapes::Sphere(0.13f, 8, 6), {0, 1.74f, 0}, {});
                }
                if (!limbs) {
                    for (float side : {-1.0f, 1.0f})
                        b.Add(shapes::Sphere(0.07f, 6, 4),
                              Vector3{side * 0.31f, kShoulder - 0.62f, 0}, {});
                }
                break;
            case Part::Hand:
                b.Add(shapes::Sphere(0.07f, 6, 4), Vector3{0, -0.62f, 0}, {});
                break;
            case Part::Hair:
            case Part::Cap:
                b.Add(shapes::Sphere(0.135f, 8, 6),
                      engine::Placement{{0, 1.79f, -0.01f}, {}, {1, 0.6f, 1}}, {});
                if (part == Part::Cap) kit::Box(b, {0, 1.8f, 0.14f}, {0.22f, 0.03f, 0.12f}, {});
                break;
            case Part::Shoes:
                for (float side : {-1.0f, 1.0f})
                    kit::Box(b, Vector3{side * 0.11f, kHip - 0.9f, 0.05f}, {0.17f, 0.1f, 0.3f},
                             kRubber, 0.02f);
                break;
            case Part::Pole:  // with the slogan bars painted on both faces of the board
                kit::Box(b, {0.05f, 1.75f, 0.3f}, {0.04f, 1.5f, 0.04f}, kBark);
                for (float face : {-1.0f, 1.0f}) {
                    // The board is 0.03 thick around z = 0.32, so bars 0.01 thick set 0.02 either
                    // side rest on its faces. They belong to the pole's mesh because the board's
                    // is tinted as a whole.
                    kit::Box(b, {0.05f, 2.42f, 0.32f + face * 0.02f}, {0.6f, 0.08f, 0.01f},
                             {0.75f, 0.12f, 0.1f, 1});
                    kit::Box(b, {0.05f, 2.26f, 0.32f + face * 0.02f}, {0.45f, 0.06f, 0.01f},
                             {0.15f, 0.15f, 0.18f, 1});
                }
                break;
            case Part::Board:
                kit::Box(b, {0.05f, 2.35f, 0.32f}, {0.8f, 0.5f, 0.03f}, {}, 0.01f);
                break;
            case Part::Arm:
                // The centre is half the length below the origin, which puts the top of the sleeve
                // on the pivot, so turning the object swings the arm from the shoulder.
                kit::Box(b, {0, -0.28f, 0}, {0.13f, 0.56f, 0.15f}, {}, 0.03f);
                break;
            case Part::Leg:
                kit::Box(b, {0, -0.45f, 0}, {0.18f, 0.86f, 0.2f}, {}, 0.03f);
                break;
            case Part::Shoe:
                kit::Box(b, {0, -0.9f, 0.05f}, {0.17f, 0.1f, 0.3f}, kRubber, 0.02f);
                break;
        }
    });
}

// Another renderer on `o` drawing `part` in `color` (white leaves the part's own colours).
void AddPart(SceneObject* o, Part part, bool limbs, Color color = {}, bool head = true) {
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = PartMesh(part, limbs, head);
    r->color = color;
}

// Makes a limb object whose origin is its joint, with the hand or shoe as a second renderer on the
// same object so that it follows the swing. The first colour is set before AddPart, while the limb
// has just one renderer for GetComponent to find.
SceneObject* Limb(SceneObject* figure, const char* name, Vector3 at, Part part, Color color,
                  Part end, Color endColor) {
    SceneObject* limb = kit::Piece(figure, name, PartMesh(part, true), at);
    limb->GetComponent<engine::MeshRenderer>()->color = color;
    AddPart(limb, end, true, endColor);
    return limb;
}

}  // namespace

// Returns the figure and its limbs; with limbs off, the four limb pointers stay null, so callers
// must check before moving them.
PersonParts AddPerson(SceneObject* parent, const PersonOptions& options) {
    // The second remainder brings negative numbers into range: -1 becomes 27, and 28 becomes 0.
    const int v = ((options.variety % kVarieties) + kVarieties) % kVarieties;
    const Clothes c = ClothesOf(v);
    const bool limbs = options.limbs;
    PersonParts parts;
    parts.figure =
        kit::Piece(parent, "Figure", PartMesh(Part::Trousers, limbs), {0, options.ground, 0});
    SceneObject* figure = parts.figure;
    figure->GetComponent<engine::MeshRenderer>()->color = c.trousers;
    AddPart(figure, Part::Shirt, limbs, c.shirt);
    // A headless figure with separate limbs has no skin on its body, and the mesh would be empty,
    // so the renderer is left out.
    if (options.head || !limbs) AddPart(figure, Part::Skin, limbs, c.skin, options.head);
    if (options.head) {
        // Hair, or a cap with its peak.
        if (c.cap) {
            AddPart(figure, Part::Cap, false, c.shirt);
        } else {
            AddPart(figure, Part::Hair, false, kHair);
        }
    }
    if (!limbs) AddPart(figure, Part::Shoes, false);
    if (options.placard) {
        AddPart(figure, Part::Pole, false);
        AddPart(figure, Part::Board, false,
                kPlacards[static_cast<size_t>(v) % std::size(kPlacards)]);
    }
    if (!limbs) return parts;
    parts.leftArm =
        Limb(figure, "LeftArm", {-0.31f, kShoulder, 0}, Part::Arm, c.shirt, Part::Hand, c.skin);
    parts.rightArm =
        Limb(figure, "RightArm", {0.31f, kShoulder, 0}, Part::Arm, c.shirt, Part::Hand, c.skin);
    parts.leftLeg =
        Limb(figure, "LeftLeg", {-0.11f, kHip, 0}, Part::Leg, c.trousers, Part::Shoe, {});
    parts.rightLeg =
        Limb(figure, "RightLeg", {0.11f, kHip, 0}, Part::Leg, c.trousers, Part::Shoe, {});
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
        // Only the upper body is lowered, by 0.45, which brings the hip block's centre from 1.0 to
        // 0.55. The legs below are added straight to b at heights that already allow for sitting.
        b.Add(upper.Data(), engine::Placement{{0, -0.45f, 0}, {}, Vector3::One()});
        for (float x : {-0.11f, 0.11f}) {
            // The thigh runs forward from z = 0 to 0.5 at height 0.5, and the shin hangs at its
            // far end, down to y = 0.025.
            kit::Box(b, {x, kHip - 0.45f, 0.25f}, {0.18f, 0.2f, 0.5f}, c.trousers, 0.03f);
            kit::Box(b, {x, kHip - 0.7f, 0.5f}, {0.17f, 0.45f, 0.18f}, c.trousers, 0.03f);
        }
    });
}

}  // namespace scenes
