// The desktop frame for a city-sized scene (2,000 buildings and road pieces, 30 cars, 60 workers
// as capsules, a bus with children, a play screen of 60 UI elements): gathering what the 3D pass
// draws, laying out the UI, merging the static scenery, and whole frames drawn at each quality
// level in a 1280x720 window on SDL's offscreen driver (software GL where no GPU is found).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/LayoutLoader.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/desktop/DrawList.h"
#include "platform/desktop/GpuVertex.h"
#include "platform/desktop/PrimitiveMesh.h"
#include "platform/desktop/StaticBatch.h"
#include "platform/desktop/UiLayout.h"
#include "platform/desktop/UiPointer.h"
#include "scenes/GamePlayScene.h"
#include "scenes/models/BusModels.h"
#include "scenes/models/CityModels.h"
#include "scenes/models/PersonModels.h"
#include "scenes/models/TrafficModels.h"

using namespace engine;

namespace {

struct City {
    std::unique_ptr<World> world = std::make_unique<World>();
    SceneObject* bus = nullptr;

    explicit City(bool fixed = false) {
        SceneObject* city = SceneObject::Create("City");
        for (int i = 0; i < 2000; ++i) {
            SceneObject* b = SceneObject::Create("B" + std::to_string(i), city);
            b->SetPosition(
                {static_cast<float>(i % 45) * 14 - 300, 5, static_cast<float>(i / 45) * 14 - 300});
            b->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box,
                                          Vector3{10, 10 + i % 7 * 4.0f, 10},
                                          Color{0.6f, 0.55f, 0.5f, 1})
                ->staticGeometry = fixed;
        }
        for (int i = 0; i < 30; ++i) {
            SceneObject* car = SceneObject::Create("Car" + std::to_string(i));
            car->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{1.8f, 1.4f, 4.2f},
                                            Color{0.8f, 0.1f, 0.1f, 1});
        }
        for (int i = 0; i < 60; ++i) {
            SceneObject* w = SceneObject::Create("Worker" + std::to_string(i));
            w->AddComponent<MeshRenderer>(MeshRenderer::Shape::Capsule, Vector3{0.7f, 1.8f, 0.7f},
                                          Color{0.9f, 0.4f, 0.1f, 1});
        }
        bus = SceneObject::Create("Bus");
        bus->AddComponent<MeshRenderer>(MeshRenderer::Shape::Box, Vector3{2.5f, 3, 11},
                                        Color{0.95f, 0.75f, 0.1f, 1});
        for (int i = 0; i < 6; ++i) {
            SceneObject* wheel = SceneObject::Create("Wheel" + std::to_string(i), bus);
            wheel->AddComponent<MeshRenderer>(MeshRenderer::Shape::Cylinder, Vector3{1, 0.4f, 1},
                                              Color{0.1f, 0.1f, 0.1f, 1});
        }
        SceneObject* eye = SceneObject::Create("Camera", bus);
        eye->SetLocalPosition({0, 4, -12});
        eye->SetLocalRotation(Quaternion::Euler(10, 0, 0));
        eye->AddComponent<Camera>()->farClipPlane = 250;

        SceneObject* canvas = SceneObject::Create("Canvas");
        auto* rt = canvas->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 20; ++i) {
            SceneObject* b = SceneObject::Create("Button" + std::to_string(i), canvas);
            auto* brt = b->AddComponent<RectTransform>();
            brt->anchorMin =
                brt->anchorMax = {static_cast<float>(i % 5) / 5, static_cast<float>(i / 5) / 4};
            brt->sizeDelta = {120, 50};
            b->AddComponent<Image>();
            b->AddComponent<Button>();
            SceneObject* label = SceneObject::Create("Text", b);
            label->AddComponent<RectTransform>();
            label->AddComponent<Text>()->text = "Button";
            SceneObject* icon = SceneObject::Create("Icon", b);
            icon->AddComponent<RectTransform>();
            icon->AddComponent<Image>();
        }
    }
};

void BM_DrawListBuild(benchmark::State& state) {
    City city;
    DrawList list;
    for (auto _ : state) {
        list.Build(*city.world);
        benchmark::DoNotOptimize(list.opaque[DrawList::kBox].data());
    }
}
BENCHMARK(BM_DrawListBuild)->Unit(benchmark::kMicrosecond);

// Layout and a hit-test, as one click costs.
void BM_UiLayoutAndHitTest(benchmark::State& state) {
    City city;
    for (auto _ : state) {
        auto layout = UiLayout::Collect(*city.world, 1920, 1080);
        benchmark::DoNotOptimize(UiPointer::HitTest(layout, {960, 540}));
    }
}
BENCHMARK(BM_UiLayoutAndHitTest)->Unit(benchmark::kMicrosecond);

// The once-per-scene-load merge of 2,000 static boxes.
void BM_StaticBatchBuild(benchmark::State& state) {
    const Mesh box = PrimitiveMesh::Box();
    std::vector<StaticBatch::Piece> pieces;
    for (int i = 0; i < 2000; ++i) {
        pieces.push_back({&box,
                          Mat4::Translate({static_cast<float>(i % 45) * 14 - 300, 5,
                                           static_cast<float>(i / 45) * 14 - 300}) *
                              Mat4::Scale({10, 10 + i % 7 * 4.0f, 10}),
                          Color{0.6f, 0.55f, 0.5f, 1}});
    }
    for (auto _ : state) benchmark::DoNotOptimize(StaticBatch::Build(pieces, 64).size());
}
BENCHMARK(BM_StaticBatchBuild)->Unit(benchmark::kMillisecond);

// The game's own city scenery through the static merge, one chunk at a time as the renderer does
// it: the CPU bytes of the scenery's meshes, the bytes uploaded (packed vertices, narrowed
// indices) against what 48-byte vertices and 32-bit indices would take, and the most the merge
// holds at once.
void BM_CitySceneryMerge(benchmark::State& state) {
    auto city = LayoutLoader::LoadCity(scenes::LevelDataDir() + "/city.json");
    if (!city.City) return state.SkipWithError("the city file cannot be used");
    World world;
    SceneObject* root = SceneObject::Create("City");
    scenes::AddCityScenery(root, *scenes::MakeCityScenery(*city.City));
    std::vector<StaticBatch::Piece> pieces;
    double cpu = 0;
    std::vector<SceneObject*> open = {root};
    while (!open.empty()) {
        SceneObject* o = open.back();
        open.pop_back();
        for (auto* r : o->GetComponents<MeshRenderer>()) {
            if (!r->mesh || !r->staticGeometry) continue;
            pieces.push_back({r->mesh.get(), Mat4::Identity(), r->color});
            cpu += static_cast<double>(r->mesh->vertices.size() * sizeof(MeshVertex) +
                                       r->mesh->indices.size() * sizeof(uint32_t));
        }
        for (SceneObject* c : o->Children()) open.push_back(c);
    }
    double uploaded = 0, wide = 0, most = 0;
    std::vector<GpuVertex> packed;
    std::vector<uint16_t> narrow;
    for (auto _ : state) {
        uploaded = wide = most = 0;
        for (const StaticBatch::Group& g : StaticBatch::Plan(pieces, 64)) {
            const StaticBatch::Chunk c = StaticBatch::Fill(g, pieces);
            PackVertices(c.vertices, packed);
            bool isWide = false;
            const size_t indexBytes = NarrowIndices(c.indices.data(), c.indices.size(),
                                                    c.vertices.size(), narrow, &isWide);
            uploaded += static_cast<double>(packed.size() * sizeof(GpuVertex) + indexBytes);
            const double made = static_cast<double>(c.vertices.size() * sizeof(MeshVertex) +
                                                    c.indices.size() * sizeof(uint32_t));
            wide += made;
            most = std::max(most, made);
            benchmark::DoNotOptimize(packed.data());
        }
    }
    const double mb = 1024.0 * 1024.0;
    state.counters["scenery_cpu_MB"] = cpu / mb;
    state.counters["uploaded_MB"] = uploaded / mb;
    state.counters["unpacked_MB"] = wide / mb;
    state.counters["largest_chunk_MB"] = most / mb;
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_CitySceneryMerge)->Unit(benchmark::kMillisecond);

// A 1280x720 window for the frame benchmarks (offscreen unless a video driver is chosen); none,
// and the benchmark is skipped with the reason.
std::unique_ptr<DesktopPlatform> OpenWindow(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string problem;
    auto window = DesktopPlatform::Create(&problem, 1280, 720);
    if (!window) state.SkipWithError(("no window: " + problem).c_str());
    return window;
}

// Whole frames of the city seen from the bus: arg 0 the quality level, arg 1 whether the
// buildings are marked static (merged) or drawn as instances.
void BM_DesktopFrame(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    City city(state.range(1) != 0);
    SceneObject* bus = city.bus;
    Application::SetQualityLevel(static_cast<int>(state.range(0)));
    float z = -250;
    for (auto _ : state) {
        // The bus drives on, so no frame is the same as the last.
        z += 0.3f;
        bus->SetPosition({-3, 1.5f, z});
        window->PumpEvents();
        window->Render(*city.world);
    }
    state.counters["draws"] = window->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(window->Stats().triangles);
    // The 3D view's own resolution: Low and Medium draw it smaller and scale it up.
    state.counters["view_pixels"] =
        static_cast<double>(window->Stats().width) * window->Stats().height;
    state.counters["gl_buffers_MB"] =
        static_cast<double>(window->GlBufferBytes()) / (1024.0 * 1024.0);
    Application::SetQualityLevel(1);
}
BENCHMARK(BM_DesktopFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Frames of the game's own moving models in a 1280x720 window at Low (arg 0) and Medium: a bus,
// 30 traffic cars and 40 workers in view, on a plain ground. What it shows is the cost of
// their draws: each distinct mesh is one, however many instances it has.
void BM_DesktopFrameModels(benchmark::State& state) {
    auto window = OpenWindow(state);
    if (!window) return;
    auto world = std::make_unique<World>();
    SceneObject* ground = SceneObject::Create("Ground");
    auto* plane = ground->AddComponent<MeshRenderer>(
        MeshRenderer::Shape::Plane, Vector3{400, 1, 400}, Color{0.4f, 0.5f, 0.3f, 1});
    plane->staticGeometry = true;
    SceneObject* traffic = SceneObject::Create("Traffic");
    for (int i = 0; i < 30; ++i) {
        SceneObject* car = scenes::MakeTrafficCar(traffic, i);
        car->SetPosition(
            {static_cast<float>(i % 3) * 4 - 4, 0, 10 + static_cast<float>(i / 3) * 7});
    }
    for (int i = 0; i < 40; ++i) {
        SceneObject* w = SceneObject::Create("Worker" + std::to_string(i));
        w->SetPosition({i % 2 ? 7.0f : -7.0f, 0, 6 + static_cast<float>(i / 2) * 2.5f});
        scenes::AddPerson(w, {i * 5, i % 3 == 0});
    }
    SceneObject* bus = SceneObject::Create("Bus");
    scenes::AddBusModel(bus, 0, 0);
    SceneObject* eye = SceneObject::Create("Camera");
    eye->SetPosition({0, 5, -14});
    eye->SetRotation(Quaternion::Euler(10, 0, 0));
    eye->AddComponent<Camera>()->farClipPlane = 150;
    Application::SetQualityLevel(static_cast<int>(state.range(0)));
    float z = -14;
    for (auto _ : state) {
        // The eye creeps on, so no frame is the same as the last.
        z += 0.01f;
        eye->SetPosition({0, 5, z});
        window->PumpEvents();
        window->Render(*world);
    }
    state.counters["draws"] = window->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(window->Stats().triangles);
    Application::SetQualityLevel(1);
}
BENCHMARK(BM_DesktopFrameModels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
