// The models' costs: building the city's scenery from its layout (once per layout in a run),
// dressing one bus with its model, and what they weigh (triangles, vertices, memory).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "game/play/LayoutLoader.h"
#include "scenes/GamePlayScene.h"
#include "scenes/models/BusModels.h"
#include "scenes/models/CityModels.h"

namespace {

// Running totals: Weigh adds to them and Report publishes them as counters. They start at zero, so
// a fresh Weight begins a new tally, while passing one Weight to several Weigh calls sums them.
struct Weight {
    double meshes = 0, triangles = 0, vertices = 0, bytes = 0, objects = 0;
};

// Walks the tree depth first and adds to w without resetting it. Objects count even with no
// renderer. A mesh shared by two renderers is counted twice, so bytes is the weight as drawn
// rather than unique memory.
void Weigh(engine::SceneObject* o, Weight& w) {
    w.objects += 1;
    for (auto* r : o->GetComponents<engine::MeshRenderer>()) {
        if (!r->mesh) continue;
        w.meshes += 1;
        w.triangles += static_cast<double>(r->mesh->TriangleCount());
        w.vertices += static_cast<double>(r->mesh->vertices.size());
        w.bytes += static_cast<double>(r->mesh->vertices.size() * sizeof(engine::MeshVertex) +
                                       r->mesh->indices.size() * sizeof(uint32_t));
    }
    for (engine::SceneObject* c : o->Children()) Weigh(c, w);
}

void Report(benchmark::State& state, const Weight& w) {
    state.counters["meshes"] = w.meshes;
    state.counters["objects"] = w.objects;
    state.counters["triangles"] = w.triangles;
    state.counters["vertices"] = w.vertices;
    state.counters["MB"] = w.bytes / (1024.0 * 1024.0);
}

void BM_MakeCityScenery(benchmark::State& state) {
    auto city = LayoutLoader::LoadCity(scenes::LevelDataDir() + "/city.json");
    if (!city.City) return state.SkipWithError("the city file cannot be used");
    // The layout is loaded before the loop and the weighing comes after it, so neither is in the
    // measured time.
    for (auto _ : state) benchmark::DoNotOptimize(scenes::MakeCityScenery(*city.City));
    engine::World world;
    engine::SceneObject* root = engine::SceneObject::Create("City");
    scenes::AddCityScenery(root, *scenes::MakeCityScenery(*city.City));
    Weight w;
    Weigh(root, w);
    Report(state, w);
    // Where the triangles go, by kind of piece.
    for (const char* kind : {"Roads", "Buildings", "Props"}) {
        Weight part;
        // The pieces are expected under the root's first child and are sorted by name prefix.
        // Pieces with another prefix still count in the totals above.
        for (engine::SceneObject* piece : root->Child(0)->Children())
            if (piece->Name().rfind(kind, 0) == 0) Weigh(piece, part);
        state.counters[std::string(kind) + "_triangles"] = part.triangles;
    }
}
BENCHMARK(BM_MakeCityScenery)->Unit(benchmark::kMillisecond);

void BM_AddBusModel(benchmark::State& state) {
    engine::World world;
    const auto index = static_cast<size_t>(state.range(0));
    engine::SceneObject* holder = engine::SceneObject::Create("Buses");
    for (auto _ : state) {
        engine::SceneObject* bus = engine::SceneObject::Create("Bus", holder);
        benchmark::DoNotOptimize(scenes::AddBusModel(bus, index, -1.18f));
        // Removing the bus is kept out of the time, and it stops the holder from growing with the
        // iterations.
        state.PauseTiming();
        engine::DestroyImmediate(bus);
        state.ResumeTiming();
    }
    // The timed buses are gone by now, so one more is built to be weighed.
    engine::SceneObject* bus = engine::SceneObject::Create("Bus", holder);
    scenes::AddBusModel(bus, index, -1.18f);
    Weight w;
    Weigh(bus, w);
    Report(state, w);
}
BENCHMARK(BM_AddBusModel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
