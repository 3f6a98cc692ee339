/*
 * Turns a CityLayout into the drawn city, and dresses the zones and gates. MakeCityScenery sorts
 * ground, water, walls, roads, street furniture and buildings into mesh builders, some for the
 * whole city and some per district, and returns them as named meshes without touching the scene.
 * AddCityScenery then hangs those meshes under a parent, and CitySceneryLost tells when the set
 * has to be made again. Zone looks are built apart from this and cached by size and kind, while
 * gate looks are built on each call.
 */
#include "scenes/models/CityModels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/mesh/Patterns.h"
#include "scenes/models/Beacon.h"
#include "scenes/models/ModelKit.h"

namespace scenes {

using engine::Color;
using engine::Geometry;
using engine::MeshBuilder;
using engine::Placement;
using engine::Quaternion;
using engine::SceneObject;
using engine::UvRect;
using engine::Vector2;
using engine::Vector3;
using namespace kit::palette;
namespace shapes = engine::shapes;
namespace patterns = engine::patterns;

namespace {

constexpr float kCell = 170;    // metres a side of one district's meshes
constexpr float kDash = 6;      // metres of road per repeat of the markings
constexpr float kBay = 3.2f;    // metres per window bay across a facade
constexpr float kFloor = 3.4f;  // metres per floor
constexpr float kGroundFloor = 4.2f;

constexpr Color kFacades[] = {{0.86f, 0.76f, 0.6f, 1},  {0.78f, 0.5f, 0.38f, 1},
                              {0.7f, 0.78f, 0.84f, 1},  {0.92f, 0.88f, 0.78f, 1},
                              {0.66f, 0.66f, 0.68f, 1}, {0.88f, 0.7f, 0.66f, 1}};
constexpr Color kAwnings[] = {{0.75f, 0.2f, 0.18f, 1},
                              {0.2f, 0.45f, 0.3f, 1},
                              {0.2f, 0.35f, 0.65f, 1},
                              {0.85f, 0.6f, 0.15f, 1}};
constexpr Color kStone{0.56f, 0.53f, 0.48f, 1};
constexpr Color kConcrete{0.62f, 0.62f, 0.6f, 1};
constexpr Color kMud{0.36f, 0.3f, 0.22f, 1};
constexpr Color kRoofTile{0.62f, 0.3f, 0.2f, 1};
constexpr Color kMarble{0.93f, 0.92f, 0.88f, 1};

// A part placed in building or road axes: turned by `turn` about `origin`.
struct Frame {
    Vector3 origin;
    Quaternion turn;
    // Turns first and moves second, so `local` is measured along the frame's own axes.
    Vector3 At(Vector3 local) const { return origin + turn * local; }
};

// `extra` acts before the frame's turn, so it tilts the part in local axes.
void Part(MeshBuilder& b, const Geometry& g, const Frame& f, Vector3 local, Color c,
          UvRect rect = {}, Quaternion extra = Quaternion::Identity(),
          Vector3 scale = Vector3::One()) {
    b.Add(g, Placement{f.At(local), f.turn * extra, scale}, c, rect);
}

// The rect has no default on purpose of use: boxes on textured meshes name a plain spot of the
// texture, and boxes on the untextured props pass {}.
void PlainBox(MeshBuilder& b, const Frame& f, Vector3 local, Vector3 size, Color c, UvRect rect,
              float bevel = 0) {
    Part(b, shapes::Box(size, bevel), f, local, c, rect);
}

// Compares x and z only, with the edge counted as inside. Yaw plays no part, so the test is meant
// for boxes lying square to the axes.
bool Inside(const CityLayout::Box& box, Vector3 p) {
    return std::fabs(p.x - box.Center.x) <= box.Size.x / 2 &&
           std::fabs(p.z - box.Center.z) <= box.Size.z / 2;
}

// Height is ignored, so a bridge deck and the river bed below it both count; MakeCityScenery tells
// them apart by their tops.
bool OverWater(const CityLayout& layout, Vector3 p) {
    for (const auto& w : layout.Water)
        if (Inside(w, p)) return true;
    return false;
}

// `variety` fixes turn, leaf colour, kind and size, and must not be negative, as it becomes an
// array index. Variety 7 is turned 7 * 47 = 329 degrees and, with 7 % 3 = 1, is a round tree of
// radius 1.3 + 0.25 * 3 = 2.05.
void Tree(MeshBuilder& b, Vector3 at, int variety) {
    const Frame f{at, Quaternion::Euler(0, static_cast<float>(variety * 47 % 360), 0)};
    const Color leaf = kLeaf[static_cast<size_t>(variety) % std::size(kLeaf)];
    // Few triangles a tree: there are hundreds along the streets.
    PlainBox(b, f, {0, 1.2f, 0}, {0.26f, 2.4f, 0.26f}, kBark, {});
    if (variety % 3 == 0) {  // a pine
        Part(b, shapes::Cone(1.4f, 2.6f, 7), f, {0, 3.0f, 0}, kit::Shade(leaf, 0.85f));
        Part(b, shapes::Cone(1.0f, 2.2f, 7), f, {0, 4.3f, 0}, leaf);
    } else {
        const float r = 1.3f + 0.25f * static_cast<float>(variety % 4);
        // The squashed crown's lowest point is 2.4 + 0.8r - 0.85r, a little under the trunk's top
        // at 2.4 whatever the radius, so no gap opens between them.
        Part(b, shapes::Sphere(r, 7, 4), f, {0, 2.4f + r * 0.8f, 0}, leaf, {},
             Quaternion::Identity(), {1, 0.85f, 1});
    }
}

// A lamp on the pavement whose arm reaches over the road along `towardsRoad`.
void StreetLamp(MeshBuilder& b, Vector3 at, Vector3 towardsRoad) {
    // Local +z points at the road, so the parts below with a positive z hang out over it.
    const Frame f{at, Quaternion::LookRotation(towardsRoad)};
    PlainBox(b, f, {0, 3.1f, 0}, {0.14f, 6.2f, 0.14f}, kRubber, {});
    PlainBox(b, f, {0, 6.15f, 0.7f}, {0.08f, 0.08f, 1.5f}, kRubber, {});
    PlainBox(b, f, {0, 6.05f, 1.4f}, {0.3f, 0.14f, 0.55f}, kRubber, {}, 0.03f);
    PlainBox(b, f, {0, 5.97f, 1.4f}, {0.22f, 0.03f, 0.45f}, kLampLit, {});
}

void Railing(MeshBuilder& b, const CityLayout::Box& wall) {
    const bool alongZ = wall.Size.z >= wall.Size.x;
    const float length = alongZ ? wall.Size.z : wall.Size.x;
    // Puts the origin at the wall's foot and z along its longer side, with 90 degrees added when
    // that side is x, so the posts and rails need just one case.
    const Frame f{wall.Center - Vector3{0, wall.Size.y / 2, 0},
                  Quaternion::Euler(0, wall.Yaw + (alongZ ? 0 : 90), 0)};
    const float h = wall.Size.y;
    // The extra centimetre keeps the end post when the sum rounds up: a 10 m wall gets six posts,
    // from -5 to 5.
    for (float z = -length / 2; z <= length / 2 + 0.01f; z += 2)
        PlainBox(b, f, {0, h / 2, z}, {0.12f, h, 0.12f}, kSteel, {});
    for (float y : {h - 0.05f, h * 0.5f})
        PlainBox(b, f, {0, y, 0}, {0.1f, 0.08f, length}, kChrome, {});
    PlainBox(b, f, {0, 0.1f, 0}, {0.45f, 0.2f, length}, kConcrete, {});  // the kerb it stands on
}

}  // namespace

// Chooses one of four forms from the proportions, and the order of the tests matters: a tower
// above four times the wider side, then a stage up to 5 m high, then a hall at least 30 m wide and
// at most 25 m high, then an ordinary block. A building 12 m wide and 60 m high passes the first
// test, 60 > 48. The parts expect the window texture that MakeCityScenery gives the buildings
// mesh.
void AddBuilding(MeshBuilder& b, Vector3 centre, Vector3 size, float yaw, int variety) {
    // `centre` is the middle of the box; the frame starts at its foot, so heights below are metres
    // above the ground.
    const Frame f{centre - Vector3{0, size.y / 2, 0}, Quaternion::Euler(0, yaw, 0)};
    const auto v = static_cast<size_t>(variety < 0 ? -variety : variety);
    // Plain parts take their colour from these spots of the window texture, which lets them share
    // one mesh with the windowed walls.
    const UvRect wall = patterns::WallTexel(), glass = patterns::GlassTexel();
    const float wide = std::max(size.x, size.z);
    const engine::shapes::UvTile grid{kBay, kFloor};

    if (size.y > 4 * wide) {
        // A slender tower: a tapering shaft on a plinth, two balconies, a dome.
        PlainBox(b, f, {0, 1.5f, 0}, {size.x * 1.8f, 3, size.z * 1.8f}, kMarble, wall, 0.2f);
        const float r = wide * 0.32f;
        Part(b, shapes::Cylinder(r, size.y * 0.8f, 12), f, {0, 3 + size.y * 0.4f, 0}, kMarble, wall,
             Quaternion::Identity(), {1, 1, 1});
        for (float at : {0.45f, 0.72f})
            Part(b, shapes::Cylinder(r * 1.6f, 0.6f, 12), f, {0, size.y * at, 0}, kStone, wall);
        // Reaches from 0.80 to 0.92 of the height. The shaft ends 3 m above the 0.80 mark, so the
        // two overlap and hide the joint.
        Part(b, shapes::Cylinder(r * 0.8f, size.y * 0.12f, 10), f, {0, size.y * 0.86f, 0}, kMarble,
             wall);
        Part(b, shapes::Sphere(r * 1.1f, 10, 6), f, {0, size.y * 0.93f, 0}, kMarble, wall);
        Part(b, shapes::Cone(r * 0.3f, size.y * 0.08f, 6), f, {0, size.y, 0}, kStone, wall);
        return;
    }
    if (size.y <= 5) {
        // A stage: a platform, a backdrop with banner stripes, poles and a canopy.
        PlainBox(b, f, {0, size.y / 2, 0}, size, kit::Shade(kStone, 0.9f), wall, 0.1f);
        const float back = -size.z / 2 + 0.4f;
        PlainBox(b, f, {0, size.y + 4, back}, {size.x * 0.9f, 8, 0.4f}, {0.12f, 0.45f, 0.2f, 1},
                 wall);
        // The backdrop's front is at back + 0.2 and this stripe's at back + 0.245, so their faces
        // don't lie in one plane and flicker.
        PlainBox(b, f, {size.x * -0.2f, size.y + 4, back + 0.22f}, {size.x * 0.22f, 8, 0.05f},
                 kWhite, wall);
        for (float x : {-0.45f, 0.45f})
            PlainBox(b, f, {size.x * x, size.y + 3, size.z * 0.4f}, {0.3f, 6, 0.3f}, kSteel, wall);
        // Rests on the poles, which end 6 m above the platform; the slab fills 6.0 to 6.2.
        PlainBox(b, f, {0, size.y + 6.1f, 0}, {size.x * 0.95f, 0.2f, size.z},
                 kit::Shade(kWhite, 0.9f), wall);
        return;
    }
    if (wide >= 30 && size.y <= 25) {
        // A civic hall: pale stone with tall windows, a colonnade on the long faces, a flat roof,
        // a dome on the largest.
        Part(b, shapes::Box({size.x, size.y - 1.2f, size.z}, 0, {4.5f, 5.5f}), f,
             {0, (size.y - 1.2f) / 2 + 1.2f, 0}, kMarble);
        PlainBox(b, f, {0, 0.6f, 0}, {size.x + 4, 1.2f, size.z + 4}, kStone, wall);  // steps
        for (float side : {-1.0f, 1.0f}) {
            // One column every 5 m. The limit lies 0.1 past the last place, so rounding can't drop
            // it: 40 m gives eight columns, from -17.5 to 17.5.
            for (float x = -size.x / 2 + 2.5f; x <= size.x / 2 - 2.4f; x += 5) {
                Part(b, shapes::Cylinder(0.55f, size.y - 3.2f, 8), f,
                     {x, 1.2f + (size.y - 3.2f) / 2, side * (size.z / 2 + 1.2f)}, kMarble, wall);
            }
            // The beam's underside is at size.y - 2.2 and the columns end at size.y - 2, so they
            // run 0.2 m into it.
            PlainBox(b, f, {0, size.y - 1.4f, side * (size.z / 2 + 1.0f)}, {size.x, 1.6f, 2.6f},
                     kMarble, wall);
        }
        PlainBox(b, f, {0, size.y + 0.3f, 0}, {size.x + 1, 0.6f, size.z + 1}, kStone, wall);
        if (wide >= 60) {
            Part(b, shapes::Cylinder(8, 3, 16), f, {0, size.y + 2, 0}, kMarble, wall);
            // Centred on the drum's top at size.y + 3.5, so the upper half shows and the lower
            // half is sunk in the drum and the hall.
            Part(b, shapes::Sphere(8, 16, 8), f, {0, size.y + 3.5f, 0}, {0.85f, 0.92f, 0.88f, 1},
                 wall, Quaternion::Identity(), {1, 0.75f, 1});
        }
        return;
    }
    // An ordinary block: shops on the ground floor under awnings, windows above, a parapet and
    // a roof that varies.
    const Color facade = kFacades[v % std::size(kFacades)];
    const Color awning = kAwnings[(v / 2) % std::size(kAwnings)];
    // Heights up to 5 m have returned above as stages, so at least 0.8 m is left here and the box
    // can't turn inside out.
    const float upper = size.y - kGroundFloor;
    Part(b, shapes::Box({size.x, upper, size.z}, 0, grid), f, {0, kGroundFloor + upper / 2, 0},
         facade);
    // Set in 0.2 m on each side, so the floors above overhang the shop fronts.
    PlainBox(b, f, {0, kGroundFloor / 2, 0}, {size.x - 0.4f, kGroundFloor, size.z - 0.4f},
             kit::Shade(facade, 0.7f), wall);
    // Each face gets a frame whose +z points out of the wall. Odd faces look along the building's
    // x, so width and depth change places.
    for (int face = 0; face < 4; ++face) {
        const Quaternion turn = Quaternion::Euler(0, 90.0f * static_cast<float>(face), 0);
        const float across = face % 2 ? size.z : size.x, depth = face % 2 ? size.x : size.z;
        const Frame side{f.At({}), f.turn * turn};
        // One shop per full 9 m and at least one: a 30 m face has three, centred at -10, 0 and 10,
        // each with a 7 m pane.
        const int shops = std::max(1, static_cast<int>(across / 9));
        for (int s = 0; s < shops; ++s) {
            const float x =
                -across / 2 + across * (static_cast<float>(s) + 0.5f) / static_cast<float>(shops);
            // The pane's back touches the inset shop wall at depth / 2 - 0.2, and its front stays
            // under the overhang.
            PlainBox(b, side, {x, 1.6f, depth / 2 - 0.17f},
                     {across / static_cast<float>(shops) * 0.7f, 2.4f, 0.06f}, kGlass, glass);
        }
        PlainBox(b, side, {0, 3.35f, depth / 2 + 0.45f}, {across - 0.6f, 0.12f, 1.1f}, awning,
                 wall);
    }
    // A solid slab up to size.y + 0.7, the height from which the roof pieces below start.
    PlainBox(b, f, {0, size.y + 0.35f, 0}, {size.x + 0.3f, 0.7f, size.z + 0.3f},
             kit::Shade(facade, 0.8f), wall);
    switch (v % 3) {
        case 0:
            if (size.y <= 14) {  // a pitched roof of tiles
                // The gable spans x and is pushed along z. Its rise is 0.35 of the width, capped
                // at 4.2 m, so that wide blocks don't get towering roofs; 10 m wide gives 3.5.
                const std::vector<Vector2> gable = {{-size.x / 2 - 0.4f, 0},
                                                    {size.x / 2 + 0.4f, 0},
                                                    {0, std::min(size.x, 12.0f) * 0.35f}};
                b.Add(shapes::Extrude(gable, size.z + 0.4f),
                      Placement{f.At({0, size.y + 0.7f, 0}), f.turn, Vector3::One()}, kRoofTile,
                      wall);
                break;
            }
            // Blocks over 14 m high take the water tank instead of tiles.
            [[fallthrough]];
        case 1:  // a water tank on legs
            for (float x : {-0.8f, 0.8f})
                for (float z : {-0.8f, 0.8f})
                    PlainBox(b, f, {size.x * 0.2f + x, size.y + 1.4f, z}, {0.15f, 1.4f, 0.15f},
                             kSteel, wall);
            // The legs end at size.y + 2.1, just where the tank's underside is.
            Part(b, shapes::Cylinder(1.3f, 2.0f, 10), f, {size.x * 0.2f, size.y + 3.1f, 0},
                 {0.3f, 0.32f, 0.36f, 1}, wall);
            break;
        default:  // plant on the roof
            PlainBox(b, f, {-size.x * 0.2f, size.y + 1.2f, size.z * 0.15f}, {2.4f, 1.4f, 1.6f},
                     kSteel, wall, 0.1f);
            PlainBox(b, f, {size.x * 0.15f, size.y + 1.0f, -size.z * 0.2f}, {3.0f, 1.0f, 3.0f},
                     kit::Shade(kConcrete, 0.9f), wall);
            break;
    }
}

struct CityScenery {
    struct Piece {
        std::string name;
        std::shared_ptr<const engine::Mesh> mesh;
    };
    // The order counts: AddCityScenery makes its children in it, and the see-through river has to
    // come last.
    std::vector<Piece> pieces;
};

std::shared_ptr<const CityScenery> MakeCityScenery(const CityLayout& layout) {
    struct District {
        MeshBuilder roads, buildings, props;
    };
    // Entries of a std::map stay put when others are added, so a builder taken from at() remains
    // valid while later calls create new districts.
    std::map<std::pair<int, int>, District> districts;
    // Finds the district for a point, making it on first use. floor rather than a bare cast: x =
    // -10 belongs to cell -1, whereas a cast would give 0 and double the cells round the origin. A
    // part goes whole into the cell of the point asked for, so a long road may reach past its
    // cell's edge.
    auto at = [&](Vector3 p) -> District& {
        return districts[{static_cast<int>(std::floor(p.x / kCell)),
                          static_cast<int>(std::floor(p.z / kCell))}];
    };
    MeshBuilder ground, water, horizon;
    const UvRect line = patterns::LineTexel(), asphalt = patterns::BareAsphalt();

    // Ground: grass, the river's bed, bridge decks on piers.
    float waterTop = -1e9f;
    for (const auto& w : layout.Water) waterTop = std::max(waterTop, w.Center.y + w.Size.y / 2);
    for (const auto& g : layout.Ground) {
        const float top = g.Center.y + g.Size.y / 2;
        const Frame f{g.Center, Quaternion::Euler(0, g.Yaw, 0)};
        // Ground centred over water is a bridge deck if its top stands above the highest water,
        // and river bed otherwise.
        if (OverWater(layout, g.Center) && top > waterTop) {
            MeshBuilder& b = at(g.Center).props;
            PlainBox(b, f, {}, g.Size, kConcrete, {});
            const bool alongZ = g.Size.z >= g.Size.x;
            const float length = alongZ ? g.Size.z : g.Size.x;
            // Piers stand 20 m apart from 10 m inside the end: a 60 m deck has them at -20, 0 and
            // 20.
            for (float s = -length / 2 + 10; s < length / 2 - 5; s += 20) {
                const Vector3 p = alongZ ? Vector3{0, -4, s} : Vector3{s, -4, 0};
                PlainBox(b, f, p,
                         {alongZ ? g.Size.x * 0.6f : 2.0f, 7, alongZ ? 2.0f : g.Size.z * 0.6f},
                         kit::Shade(kConcrete, 0.85f), {});
            }
            continue;
        }
        const bool bed = OverWater(layout, g.Center);
        Part(ground, shapes::Box(g.Size, 0, {8, 8}), f, {}, bed ? kMud : kit::Shade(kWhite, 1.05f));
    }
    // Water and its stone banks along the long edges.
    for (const auto& w : layout.Water) {
        const Vector3 top = w.Center + Vector3{0, w.Size.y / 2, 0};
        water.Add(shapes::Plane(w.Size.x, w.Size.z),
                  Placement{top, Quaternion::Euler(0, w.Yaw, 0), Vector3::One()},
                  {0.2f, 0.45f, 0.62f, 0.82f});
        const bool alongX = w.Size.x >= w.Size.z;
        for (float side : {-1.0f, 1.0f}) {
            // The bank runs from 5.3 m below zero to 0.1 above, and laps 0.1 m over the water's
            // edge so that no slit shows.
            const Vector3 edge =
                alongX ? Vector3{w.Center.x, -2.6f, w.Center.z + side * (w.Size.z / 2 + 0.6f)}
                       : Vector3{w.Center.x + side * (w.Size.x / 2 + 0.6f), -2.6f, w.Center.z};
            const Vector3 size =
                alongX ? Vector3{w.Size.x, 5.4f, 1.4f} : Vector3{1.4f, 5.4f, w.Size.z};
            ground.Add(shapes::Box(size), Placement{edge, {}, Vector3::One()}, kStone);
        }
    }
    // Walls: railings on the bridges, plain walls round the city.
    for (const auto& wall : layout.Walls) {
        // Thin and low means a railing: both at most 0.6 m thick and at most 1.5 m high.
        if (std::min(wall.Size.x, wall.Size.z) <= 0.6f && wall.Size.y <= 1.5f) {
            Railing(at(wall.Center).props, wall);
        } else {
            PlainBox(at(wall.Center).props, Frame{wall.Center, Quaternion::Euler(0, wall.Yaw, 0)},
                     {}, wall.Size, kStone, {});
        }
    }
    // Roads: marked strips between junctions, plain junctions, crossings, kerbs, pavements,
    // and the trees and lamps along them.
    const pkg::RoadGraph& graph = layout.Roads;
    // The widest road meeting at each node, by node number. It grows as numbers turn up, and nodes
    // without a road stay at 0 and are skipped.
    std::vector<float> nodeWidth;
    for (const auto& r : graph.Roads()) {
        for (int n : {r.from, r.to}) {
            if (static_cast<size_t>(n) >= nodeWidth.size())
                nodeWidth.resize(static_cast<size_t>(n) + 1, 0);
            nodeWidth[static_cast<size_t>(n)] =
                std::max(nodeWidth[static_cast<size_t>(n)], r.width);
        }
    }
    for (size_t n = 0; n < nodeWidth.size(); ++n) {
        if (nodeWidth[n] <= 0) continue;
        const Vector3 p = graph.Node(static_cast<int>(n));
        MeshBuilder& b = at(p).roads;
        const float w = nodeWidth[n];
        // Flat layers are kept apart in height so they don't flicker: junctions at 0.01, road
        // strips at 0.012, crossings at 0.02.
        b.Add(shapes::Plane(w, w), Placement{p + Vector3{0, 0.01f, 0}, {}, Vector3::One()}, kWhite,
              asphalt);
        if (OverWater(layout, p)) continue;
        // Paves the four corners from the road's edge 3.1 m outwards, to join up the pavements of
        // the roads that meet here.
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                PlainBox(b, Frame{p, {}}, {sx * (w / 2 + 1.55f), 0.05f, sz * (w / 2 + 1.55f)},
                         {3.1f, 0.1f, 3.1f}, kPaving, line);
    }
    // Counts trees over all roads and serves as each tree's variety, so neighbours differ.
    int planted = 0;
    for (size_t i = 0; i < graph.Roads().size(); ++i) {
        const auto& r = graph.Roads()[i];
        const Vector3 a = graph.Node(r.from), c = graph.Node(r.to);
        const Vector3 dir = graph.Direction(static_cast<int>(i));
        // Takes half the road's width off each end for the junction squares: nodes 100 m apart on
        // an 8 m road leave a 92 m strip.
        const float length = (c - a).Magnitude() - r.width;
        if (length <= 0.5f) continue;
        const Vector3 mid = (a + c) * 0.5f;
        const Frame f{mid, Quaternion::LookRotation(dir)};
        MeshBuilder& b = at(mid).roads;
        // The markings span the width once and repeat every kDash metres along the strip.
        Part(b, shapes::Plane(r.width, length, {r.width, kDash}), f, {0, 0.012f, 0}, kWhite);
        // A road whose middle is over water is a bridge and gets no kerbs, pavements, crossings,
        // lamps or trees.
        if (OverWater(layout, mid)) continue;
        const float w = r.width;
        for (float side : {-1.0f, 1.0f}) {
            PlainBox(b, f, {side * (w / 2 + 0.12f), 0.07f, 0}, {0.24f, 0.14f, length}, kKerb, line);
            PlainBox(b, f, {side * (w / 2 + 1.7f), 0.05f, 0}, {2.9f, 0.1f, length}, kPaving, line);
        }
        if (length > 40) {
            for (float end : {-1.0f, 1.0f}) {
                const float z = end * (length / 2 - 2.5f);
                for (int s = 0; s < 6; ++s) {
                    // Six stripes spread evenly between 1.2 m margins: on an 8 m road they start
                    // at -2.8 and lie 1.12 apart.
                    const float x = -w / 2 + 1.2f + static_cast<float>(s) * (w - 2.4f) / 5;
                    Part(b, shapes::Plane(0.6f, 3), f, {x, 0.02f, z}, kWhite, line);
                }
            }
        }
        // Lamps and trees in turn along both pavements, kept off the buildings and junctions.
        for (float s = -length / 2 + 12; s < length / 2 - 8; s += 24) {
            for (float side : {-1.0f, 1.0f}) {
                // Adding the side to the slot number sets a lamp opposite a tree: at s = 24 the
                // slot is 1, so the left side has 1 and a tree, the right 2 and a lamp.
                const bool lamp = (static_cast<int>(std::lround(s / 24)) + (side > 0)) % 2 == 0;
                const Vector3 p = f.At({side * (w / 2 + (lamp ? 0.6f : 2.4f)), 0.1f, s});
                if (layout.BuildingAt(p, 0, 2, 2)) continue;
                if (lamp) {
                    // Points from the pavement back across the road, whichever side the lamp is
                    // on.
                    StreetLamp(at(p).props, p, f.turn * Vector3{-side, 0, 0});
                } else {
                    Tree(at(p).props, p, planted++);
                }
            }
        }
    }
    for (size_t i = 0; i < layout.Buildings.size(); ++i) {
        const auto& box = layout.Buildings[i];
        // Steps of 7 move both the facade (7 % 6 = 1) and the roof form (7 % 3 = 1) on by one, so
        // buildings next to each other in the list differ.
        AddBuilding(at(box.Center).buildings, box.Center, box.Size, box.Yaw,
                    static_cast<int>(i * 7 + 3));
    }
    // The land beyond the walls and hills on the horizon.
    const float edge = 340, far = 1400;
    const Color land = kit::Shade(kLeaf[2], 1.1f);
    // Four planes frame a square hole 680 m across for the city: two run the full width, two fill
    // the sides between them, so none overlap.
    for (float side : {-1.0f, 1.0f}) {
        horizon.Add(shapes::Plane(2 * far, far - edge),
                    Placement{{0, -0.05f, side * (edge + far) / 2}, {}, Vector3::One()}, land);
        horizon.Add(shapes::Plane(far - edge, 2 * edge),
                    Placement{{side * (edge + far) / 2, -0.05f, 0}, {}, Vector3::One()}, land);
    }
    for (int k = 0; k < 48; ++k) {
        const float t = 2 * 3.14159265f * static_cast<float>(k) / 48;
        const float r = 560 + 90 * patterns::Noise(k, 1, 5);
        const float h = 25 + 55 * patterns::Noise(k, 2, 5);
        const float wide = 70 + 60 * patterns::Noise(k, 3, 5);
        // A unit cone stretched to size by the scale; the 2 m taken off its height sinks the foot
        // into the land.
        horizon.Add(shapes::Cone(1, 1, 7),
                    Placement{{r * std::cos(t), h / 2 - 2, r * std::sin(t)},
                              Quaternion::Euler(0, static_cast<float>(k * 33), 0),
                              {wide, h, wide}},
                    {0.48f + 0.06f * patterns::Noise(k, 4, 5), 0.6f, 0.6f, 1});
    }

    auto scenery = std::make_shared<CityScenery>();
    // Each builder hands its arrays to its mesh, so the city is not held twice while it is made.
    auto keep = [&](const std::string& name, MeshBuilder& b,
                    std::shared_ptr<const engine::Texture> t) {
        if (b.Empty()) return;
        // Moving from the builder leaves it spent, so this runs once per builder and after the
        // last part has gone in.
        std::shared_ptr<engine::Mesh> mesh = std::move(b).Build(std::move(t));
        // Only merged by a window, which keeps its own copy: the level cache holds the rest.
        mesh->drawOnly = true;
        scenery->pieces.push_back({name, std::move(mesh)});
    };
    keep("Ground", ground, patterns::Grass());
    keep("Horizon", horizon, nullptr);
    for (auto& [cell, d] : districts) {
        // Cell (-1, 2) gives names such as "Roads-1_2".
        const std::string suffix = std::to_string(cell.first) + "_" + std::to_string(cell.second);
        keep("Roads" + suffix, d.roads, patterns::RoadMarkings());
        keep("Buildings" + suffix, d.buildings, patterns::WindowGrid());
        keep("Props" + suffix, d.props, nullptr);
    }
    keep("River", water, nullptr);  // last: seen through, drawn over what lies below it
    return scenery;
}

// One lost mesh is enough, since MakeCityScenery makes the set as a whole and can't replace a
// single piece.
bool CitySceneryLost(const CityScenery& scenery) {
    return std::any_of(scenery.pieces.begin(), scenery.pieces.end(),
                       [](const CityScenery::Piece& p) { return p.mesh->Lost(); });
}

// The meshes already hold city coordinates, so the pieces sit at zero and the parent should stand
// unturned at the origin.
void AddCityScenery(SceneObject* parent, const CityScenery& scenery) {
    SceneObject* root = SceneObject::Create("Scenery", parent);
    for (const auto& piece : scenery.pieces) kit::Piece(root, piece.name, piece.mesh, {}, true);
}

namespace {
// The zone looks are kept for the run (see AddZoneLook).
std::shared_ptr<const engine::Mesh> DrawOnly(std::shared_ptr<engine::Mesh> mesh) {
    // Set before the mesh is handed over, because it comes back const.
    mesh->drawOnly = true;
    return engine::Mesh::KeepForTheRun(std::move(mesh));
}
}  // namespace

void AddZoneLook(SceneObject* zone, float width, float length, bool drop, float ground) {
    struct Meshes {
        std::shared_ptr<const engine::Mesh> fill, bay, beacon;
    };
    // Zones of the same size and kind share one set. `ground` only shifts the pieces, so it isn't
    // part of the key.
    static std::map<std::tuple<float, float, bool>, Meshes> made;
    auto& meshes = made[{width, length, drop}];
    const Color paint = drop ? Color{0.25f, 0.9f, 0.35f, 1} : Color{1.0f, 0.82f, 0.1f, 1};
    // Kept for the run: once drawn the window holds their only copy, and when that window is
    // gone they are made again.
    if (!meshes.bay || meshes.fill->Lost() || meshes.bay->Lost() || meshes.beacon->Lost()) {
        // The tint is seen through, so it is a mesh apart from the paint.
        MeshBuilder fill, bay;
        fill.Add(shapes::Plane(width, length), Vector3{0, 0.02f, 0},
                 {paint.r, paint.g, paint.b, 0.28f});
        // A column of light from the bay up to the beacon.
        fill.Add(shapes::Cylinder(0.18f, 7, 8), Vector3{0, 3.5f, 0}, {1, 1, 0.85f, 0.35f});
        meshes.fill = DrawOnly(fill.Build());
        // Border width. Half of it is taken off each centre so the paint ends flush with the bay:
        // 4 m wide puts the sides at 1.85.
        const float t = 0.3f;
        for (float side : {-1.0f, 1.0f}) {
            kit::Box(bay, {side * (width / 2 - t / 2), 0.03f, 0}, {t, 0.02f, length}, paint);
            kit::Box(bay, {0, 0.03f, side * (length / 2 - t / 2)}, {width, 0.02f, t}, paint);
        }
        // Chevrons down the middle point the way in.
        for (float z = -length / 2 + 2; z < length / 2 - 1.5f; z += 2.5f) {
            for (float side : {-1.0f, 1.0f}) {
                // Half a 1.1 m bar turned 35 degrees reaches 0.45 m sideways, the same as its
                // offset, so the two inner ends meet on the middle line.
                kit::Box(bay, {side * 0.45f, 0.03f, z}, {1.1f, 0.02f, 0.25f}, paint, 0,
                         Quaternion::Euler(0, side * 35, 0));
            }
        }
        meshes.bay = DrawOnly(bay.Build());
        MeshBuilder beacon;
        // A ring of segments round a downward arrow, over a column of light.
        const int segments = 16;
        const float r = 1.7f;
        for (int k = 0; k < segments; ++k) {
            const float a = 360.0f * static_cast<float>(k) / segments;
            const Quaternion turn = Quaternion::Euler(0, a, 0);
            // Each segment is 0.68 m long, and sixteen of them at radius 1.7 just close the ring.
            beacon.Add(shapes::Box({0.25f, 0.25f, 2 * r * 0.2f}),
                       engine::Placement{turn * Vector3{r, 0, 0}, turn, Vector3::One()}, paint);
        }
        beacon.Add(shapes::Cone(0.7f, 1.2f, 8),
                   engine::Placement{{0, -0.2f, 0}, Quaternion::Euler(180, 0, 0), Vector3::One()},
                   paint);
        meshes.beacon = DrawOnly(beacon.Build());
    }
    kit::Piece(zone, "BayTint", meshes.fill, {0, ground, 0});
    kit::Piece(zone, "Bay", meshes.bay, {0, ground, 0});
    // A piece of its own, as it turns and bobs while the bay stays still. It is placed before the
    // component is added because Beacon's Awake takes this height as its rest height.
    SceneObject* beacon = kit::Piece(zone, "Beacon", meshes.beacon, {0, ground + 7.5f, 0});
    beacon->AddComponent<Beacon>();
}

void AddGateLook(SceneObject* gate, SceneObject* arm, float width) {
    MeshBuilder stripes;
    // Whole 1 m blocks from the arm's origin towards +x, so the width should be a whole number:
    // 5.5 would give six blocks and reach 6 m.
    for (float x = 0; x < width - 0.01f; x += 1) {
        const bool red = static_cast<int>(x) % 2 == 0;
        kit::Box(stripes, {x + 0.5f, 0, 0}, {1, 0.22f, 0.22f},
                 red ? Color{0.85f, 0.12f, 0.1f, 1} : kWhite);
    }
    kit::Box(stripes, {-0.5f, 0, 0}, {0.7f, 0.45f, 0.35f}, kRubber, 0.05f);  // counterweight
    // Hung under the arm rather than the gate, so the stripes and counterweight move with it.
    kit::Piece(arm, "ArmLook", stripes.Build());
    MeshBuilder post;
    kit::Box(post, {0, 0.6f, 0}, {0.45f, 1.2f, 0.45f}, kit::Shade(kWhite, 0.9f), 0.05f);
    kit::Box(post, {-1.6f, 1.3f, 0}, {2.2f, 2.6f, 2.2f}, kMarble, 0.08f);  // the guard's booth
    kit::Box(post, {-1.6f, 1.6f, 1.11f}, {1.4f, 0.9f, 0.04f}, kGlass);
    kit::Box(post, {-1.6f, 2.7f, 0}, {2.5f, 0.2f, 2.5f}, kit::Shade(kConcrete, 0.8f));
    // Stands at the opening's -x end, with the booth on the far side of the post and clear of the
    // way through.
    kit::Piece(gate, "GatePost", post.Build(), {-width / 2, 0, 0});
}

}  // namespace scenes
