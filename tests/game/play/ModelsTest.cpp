// The models only draw: every piece a model builder adds is a mesh with triangles and none
// carries a collider, so the physics the game was tuned with stays exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/play/LayoutLoader.h"
#include "packages/traffic/TrafficSystem.h"
#include "scenes/GamePlayScene.h"
#include "scenes/models/BusModels.h"
#include "scenes/models/CityModels.h"
#include "scenes/models/PersonModels.h"
#include "scenes/models/TrafficModels.h"

namespace {

using engine::SceneObject;

struct Count {
    int colliders = 0, pieces = 0, emptyMeshes = 0;
};

void Walk(const SceneObject* o, Count& c) {
    c.colliders += static_cast<int>(o->GetComponents<engine::Collider>().size());
    for (auto* r : o->GetComponents<engine::MeshRenderer>()) {
        ++c.pieces;
        if (!r->mesh || r->mesh->TriangleCount() == 0) ++c.emptyMeshes;
    }
    for (const SceneObject* child : o->Children()) Walk(child, c);
}

TEST(Models, OnlyDrawAndLeaveThePhysicsAsItWas) {
    engine::World world;
    auto city = LayoutLoader::LoadCity(scenes::LevelDataDir() + "/city.json");
    ASSERT_TRUE(city.City);
    const auto scenery = scenes::MakeCityScenery(*city.City);
    struct Case {
        const char* what;
        std::function<void(SceneObject*)> build;
        int minPieces;
    };
    const Case cases[] = {
        {"bus 1", [](SceneObject* o) { scenes::AddBusModel(o, 0, -1.18f, o); }, 10},
        {"bus 2", [](SceneObject* o) { scenes::AddBusModel(o, 1, -1.18f); }, 9},
        {"bus 3 with six wheels", [](SceneObject* o) { scenes::AddBusModel(o, 2, -1.18f); }, 11},
        {"worker with a placard",
         [](SceneObject* o) {
             scenes::AddPerson(o, {3, true});
         },
         5},
        {"stop zone", [](SceneObject* o) { scenes::AddZoneLook(o, 4, 14, false, -1.18f); }, 3},
        {"gate", [](SceneObject* o) { scenes::AddGateLook(o, SceneObject::Create("Arm", o), 12); },
         2},
        {"city", [&](SceneObject* o) { scenes::AddCityScenery(o, *scenery); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* holder = SceneObject::Create("Holder");
        c.build(holder);
        Count n;
        Walk(holder, n);
        EXPECT_EQ(n.colliders, 0);
        EXPECT_GE(n.pieces, c.minPieces);
        EXPECT_EQ(n.emptyMeshes, 0);
    }
    // A traffic car keeps the package's body: one box of the package's size, and no more.
    for (int i = 0; i < 5; ++i) {
        SceneObject* car = scenes::MakeTrafficCar(SceneObject::Create("Traffic"), i);
        Count n;
        Walk(car, n);
        EXPECT_EQ(n.colliders, 1);
        ASSERT_NE(car->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_EQ(car->GetComponent<engine::BoxCollider>()->Size(), pkg::TrafficSystem::kCarSize);
        EXPECT_TRUE(car->CompareTag("Car"));
        EXPECT_GE(n.pieces, 3) << "a body and two axles";
    }
}

// A run that draws nothing makes its models without triangles, but the same objects: scripts
// and the physics see one world whether a window is open or not.
TEST(Models, WithoutGeometryTheSameObjectsAreMade) {
    engine::World world;
    auto city = LayoutLoader::LoadCity(scenes::LevelDataDir() + "/city.json");
    ASSERT_TRUE(city.City);
    std::function<void(const SceneObject*, std::string&)> names = [&](const SceneObject* o,
                                                                      std::string& out) {
        out += o->Name() + "(";
        for (const SceneObject* child : o->Children()) names(child, out);
        out += ")";
    };
    std::string tree[2];
    Count drawn[2];
    for (int wanted : {1, 0}) {
        engine::MeshBuilder::SetGeometryWanted(wanted == 1);
        const auto scenery = scenes::MakeCityScenery(*city.City);
        SceneObject* holder = SceneObject::Create("Holder");
        scenes::AddCityScenery(holder, *scenery);
        Walk(holder, drawn[wanted]);
        scenes::AddZoneLook(holder, 4, 14, true, -1.18f);
        scenes::AddBusModel(holder, 2, -1.18f);
        scenes::AddPerson(holder, {5, true});
        names(holder, tree[wanted]);
    }
    engine::MeshBuilder::SetGeometryWanted(true);
    EXPECT_EQ(tree[0], tree[1]);
    EXPECT_GT(drawn[1].pieces, 10);
    EXPECT_EQ(drawn[1].emptyMeshes, 0);
    EXPECT_EQ(drawn[0].emptyMeshes, drawn[1].pieces);
}

// The traffic and the people draw a few meshes in all, however many there are: every car of a
// kind and every figure of a shape shares its meshes, its colours given by its renderers. Each
// distinct mesh costs the desktop a draw of its own.
TEST(Models, CarsAndPeopleShareTheirMeshes) {
    engine::World world;
    std::function<void(const SceneObject*, std::set<const engine::Mesh*>&)> collect =
        [&](const SceneObject* o, std::set<const engine::Mesh*>& meshes) {
            for (auto* r : o->GetComponents<engine::MeshRenderer>()) {
                ASSERT_TRUE(r->mesh);
                EXPECT_GT(r->mesh->TriangleCount(), 0u);
                meshes.insert(r->mesh.get());
            }
            for (const SceneObject* child : o->Children()) collect(child, meshes);
        };
    std::set<const engine::Mesh*> cars, people;
    std::set<std::tuple<float, float, float>> colours;
    SceneObject* traffic = SceneObject::Create("Traffic");
    for (int i = 0; i < 30; ++i) {
        SceneObject* car = scenes::MakeTrafficCar(traffic, i);
        collect(car, cars);
        const SceneObject* model = car->FindChild("Model");
        ASSERT_NE(model, nullptr);
        for (auto* r : model->GetComponents<engine::MeshRenderer>())
            colours.insert({r->color.r, r->color.g, r->color.b});
    }
    for (int i = 0; i < 30; ++i) {
        SceneObject* worker = SceneObject::Create("Worker");
        scenes::AddPerson(worker, {i, i % 3 == 0});
        collect(worker, people);
    }
    // Three kinds of body in two parts each, and one axle for all.
    EXPECT_LE(cars.size(), 7u);
    EXPECT_GE(colours.size(), 6u) << "the cars keep their several paints";
    // Trousers, shirt, skin, hair, cap, the placard's pole and board, arm, hand, leg and shoe.
    EXPECT_LE(people.size(), 11u);
}

// The shared meshes are handed out without a count, so a cache that makes them again after
// the window holding their arrays is gone must not free the ones older figures still draw.
TEST(Models, FiguresMadeBeforeTheirMeshesWereMadeAgainKeepTheirOwn) {
    engine::World world;
    auto meshesOf = [](const SceneObject* figure) {
        std::vector<const engine::Mesh*> out;
        std::function<void(const SceneObject*)> walk = [&](const SceneObject* o) {
            for (auto* r : o->GetComponents<engine::MeshRenderer>()) out.push_back(r->mesh.get());
            for (const SceneObject* child : o->Children()) walk(child);
        };
        walk(figure);
        return out;
    };
    SceneObject* before = SceneObject::Create("Before");
    scenes::AddPerson(before, {2, false});
    const std::vector<const engine::Mesh*> old = meshesOf(before);
    ASSERT_FALSE(old.empty());
    std::vector<std::pair<uint64_t, size_t>> seen;
    const uint64_t window = engine::Mesh::OpenHolder();
    for (const engine::Mesh* m : old) {
        seen.push_back({m->Id(), m->TriangleCount()});
        m->ReleaseArrays(window);
    }
    engine::Mesh::CloseHolder(window);
    SceneObject* after = SceneObject::Create("After");
    scenes::AddPerson(after, {2, false});
    const std::vector<const engine::Mesh*> made = meshesOf(after);
    ASSERT_EQ(made.size(), old.size());
    for (size_t i = 0; i < old.size(); ++i) {
        EXPECT_NE(made[i], old[i]) << "a lost mesh is made again";
        EXPECT_GT(made[i]->TriangleCount(), 0u);
        EXPECT_EQ(old[i]->Id(), seen[i].first) << "the older figure's mesh is still there";
        EXPECT_EQ(old[i]->TriangleCount(), seen[i].second);
    }
}

}  // namespace
