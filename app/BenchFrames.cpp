#include "BenchFrames.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "AutopilotRun.h"
#include "ScratchStore.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "game/play/DemoMode.h"
#include "game/play/LevelAutopilot.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"
#if RB_HAVE_DESKTOP
#include "platform/desktop/DesktopPlatform.h"
#endif

namespace app {

#if RB_HAVE_DESKTOP

namespace {

// An absent setting leaves `out` as it is and counts as success, so the caller's initial value is
// the default. The whole text must be a number, so "600x" and an empty value are refused.
bool ReadWhole(const char* name, long lo, long hi, long* out, std::ostream& err) {
    auto v = engine::Settings::Get(name);
    if (!v) return true;
    char* end = nullptr;
    const long n = std::strtol(v->c_str(), &end, 10);
    if (v->empty() || *end != '\0' || n < lo || n > hi) {
        err << "rallybus: --" << name << " must be a whole number from " << lo << " to " << hi
            << ", not \"" << *v << "\"\n";
        return false;
    }
    *out = n;
    return true;
}

// "low", "medium", "high" in any case (the report prints "Low"), or 0, 1, 2.
bool ReadQuality(int* out, std::ostream& err) {
    auto v = engine::Settings::Get("quality");
    if (!v) return true;
    std::string lower = *v;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string names[3] = {"low", "medium", "high"};
    for (int i = 0; i < 3; ++i) {
        // "HIGH" is lowered and matches the third name, giving 2; "2" matches by its digit. The
        // comparison is exact, so "02" is refused.
        if (lower == names[i] || *v == std::to_string(i)) {
            *out = i;
            return true;
        }
    }
    err << "rallybus: --quality must be low, medium or high (or 0, 1, 2), not \"" << *v << "\"\n";
    return false;
}

// Reading stops at the first bad argument, so only one message is written.
bool ReadArguments(long* frames, long* level, int* quality, std::ostream& err) {
    return ReadWhole("bench-frames", 1, 10000000, frames, err) &&
           ReadWhole("level", 1, 15, level, err) && ReadQuality(quality, err);
}

}  // namespace

// The values read here are thrown away; RunBenchFrames reads them again over its own defaults.
bool CheckBenchFramesArguments(std::ostream& err) {
    long frames = 0, level = 0;
    int quality = 0;
    return ReadArguments(&frames, &level, &quality, err);
}

int RunBenchFrames(engine::World& world, engine::HeadlessPlatform& platform,
                   engine::Platform* window, std::ostream& out, const std::atomic<bool>& stop) {
    // These stand when the options are absent: level 15 and medium quality.
    long frames = 0, level = 15;
    int quality = 1;
    if (!ReadArguments(&frames, &level, &quality, out)) return 2;
    if (!window) {
        out << "rallybus: --bench-frames needs a window\n";
        return 2;
    }
    // The cast is unchecked, so the caller must pass a window that really is a DesktopPlatform.
    auto& desktop = static_cast<engine::DesktopPlatform&>(*window);
    DemoMode::Allowed = false;  // this run drives the game itself
    ScratchStore scratch;       // and changes nothing of the player's
    engine::Prefs::SetInt("Traffic", 1);
    engine::Prefs::SetInt("Graphics", quality);

    scenario::ScenarioRegistry registry;
    scenario::RegisterAllCommands(registry);
    std::ostringstream log;
    const double step = 1.0 / 60;
    scenario::Runner runner(world, platform, step, registry, log);
    std::string why;
    const int id = static_cast<int>(level);
    if (!StartGame(world, runner, log, {id}, &why) || !LaunchFromMenu(runner, log, id, &why) ||
        !LevelAutopilot::AttachToActiveBus()) {
        out << "bench-frames: level " << level << " did not start: " << why << "\n";
        return 1;
    }
    // The preference was written before the start; this applies the level to the engine directly,
    // ahead of the first timed frame.
    engine::Application::SetQualityLevel(quality);

    // Set only now, so the way through the menus is not drawn by it.
    world.SetRenderHook([&desktop](engine::World& w) { desktop.Render(w); });
    // The traffic comes two seconds into the level; the first frames also upload the meshes.
    const int warmUp = 150;
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    double drawCalls = 0, triangles = 0, shadowTriangles = 0, culled = 0;
    using Clock = std::chrono::steady_clock;
    // The warm-up comes on top of the frames asked for: 600 means 750 played and the last 600
    // recorded. A stop, a quit or a closed window ends the loop early, and the report then covers
    // the frames recorded so far.
    for (long i = 0; i < warmUp + frames && !stop && !world.QuitRequested(); ++i) {
        // The span takes in the window's events as well as the frame. The game advances by the
        // fixed step however long the frame took, so a slow machine plays the same game time per
        // frame.
        const auto t0 = Clock::now();
        if (!desktop.PumpEvents()) break;
        world.Frame(step);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (i < warmUp) continue;
        ms.push_back(took);
        // Read after the frame, so the counts belong to the one just timed. The sums are divided
        // by the number of recorded frames in the report.
        drawCalls += desktop.Stats().drawCalls;
        triangles += static_cast<double>(desktop.Stats().triangles);
        shadowTriangles += static_cast<double>(desktop.Stats().shadowTriangles);
        culled += desktop.Stats().culled;
    }
    // The hook refers to the window, so it is removed before the function gives control back.
    world.SetRenderHook(nullptr);
    if (ms.empty()) {
        out << "bench-frames: no frame was measured\n";
        return 1;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // Picks the nearest recorded value without interpolating: with 600 frames the median is
    // sorted[300] and p99 is sorted[593]. The min keeps the index inside the list, which must not
    // be empty.
    auto at = [&sorted](double q) {
        size_t k = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(k, sorted.size() - 1)];
    };
    const double n = static_cast<double>(ms.size());
    // The view size, samples and bands come from the last frame, not from an average.
    const engine::FrameStats& st = desktop.Stats();
    const char* names[3] = {"Low", "Medium", "High"};
    const std::string bands = st.bands > 1 ? " in " + std::to_string(st.bands) + " bands" : "";
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "bench-frames: level %ld, quality %s, traffic on, %zu frames "
                  "(3D view %dx%d, shadows %s, %d samples%s, draw distance %.0f m)\n"
                  "frame time: median %.2f ms, p99 %.2f ms, worst %.2f ms\n"
                  "per frame: %.0f draw calls, %.0f triangles (and %.0f in the shadow pass), "
                  "%.0f shapes left out of view\n"
                  "peak resident memory: %.1f MB (GL buffers %.1f MB, of them static scenery "
                  "%.1f MB)\n",
                  level, names[quality], ms.size(), st.width, st.height,
                  st.shadowPass ? "on" : "off", st.samples, bands.c_str(), st.drawDistance, at(0.5),
                  at(0.99), sorted.back(), drawCalls / n, triangles / n, shadowTriangles / n,
                  culled / n, engine::PeakResidentMiB(),
                  static_cast<double>(desktop.GlBufferBytes()) / (1024.0 * 1024.0),
                  static_cast<double>(desktop.GlStaticBytes()) / (1024.0 * 1024.0));
    out << buf << std::flush;
    return 0;
}

#else

// Accepts everything, because RunBenchFrames below refuses the run in this build whatever the
// arguments are.
bool CheckBenchFramesArguments(std::ostream&) { return true; }

int RunBenchFrames(engine::World&, engine::HeadlessPlatform&, engine::Platform*, std::ostream& out,
                   const std::atomic<bool>&) {
    out << "rallybus: --bench-frames needs the desktop backend, which this build lacks\n";
    return 2;
}

#endif

}  // namespace app
