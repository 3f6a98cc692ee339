// The minimap's picture as the desktop asks for it once a frame: every road of the city tested
// against the view, the route and the markers turned into the element's space. A headless run
// never asks, so this is the whole per-frame cost the minimap adds to drawing.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "packages/minimap/MiniMapCamera.h"
#include "packages/minimap/MiniMapDisplay.h"
#include "packages/minimap/MiniMapRoute.h"

using namespace engine;

namespace {

// A square grid of roads `n` junctions a side, 120 m apart, centred on the origin.
std::shared_ptr<pkg::RoadGraph> Grid(int n) {
    auto g = std::make_shared<pkg::RoadGraph>();
    const float half = 60.0f * static_cast<float>(n - 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            g->AddNode(
                {120.0f * static_cast<float>(i) - half, 0, 120.0f * static_cast<float>(j) - half});
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i + 1 < n) g->AddRoad(i * n + j, (i + 1) * n + j, 12);
            if (j + 1 < n) g->AddRoad(i * n + j, i * n + j + 1, 12);
        }
    }
    return g;
}

void BM_MiniMapPicture(benchmark::State& state) {
    World world;
    SceneObject* bus = SceneObject::Create("Bus");
    bus->SetPosition({3, 0, 40});
    bus->SetRotation(Quaternion::Euler(0, 30, 0));
    auto* cam = SceneObject::Create("MiniMapCamera", bus)->AddComponent<pkg::MiniMapCamera>();
    SceneObject* stop = SceneObject::Create("Stop");
    stop->SetPosition({240, 0, 200});
    auto* route = SceneObject::Create("MiniMap")->AddComponent<pkg::MiniMapRoute>();
    route->roads = Grid(static_cast<int>(state.range(0)));
    route->SetStartPoint(bus);
    route->SetDestinationPoint(stop);
    auto* display = SceneObject::Create("MiniMapRenderer")->AddComponent<pkg::MiniMapDisplay>();
    display->camera = cam;
    world.Frame(1.0 / 60);
    for (auto _ : state) {
        VectorPicture picture;
        benchmark::DoNotOptimize(display->DrawPicture(picture));
        benchmark::DoNotOptimize(picture.lines.data());
    }
    state.counters["roads"] = static_cast<double>(route->roads->Roads().size());
}
// The game's city is 6 by 7 junctions; 30 a side is far beyond it.
BENCHMARK(BM_MiniMapPicture)->Arg(7)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
