// rallybus: picks the backend, opens the data folder and the preference store, and runs the
// frame loop (or a scenario script).
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "AudioSetup.h"
#include "AutopilotRun.h"
#include "BenchFrames.h"
#include "ConfigFile.h"
#include "DesktopSetup.h"
#include "Options.h"
#include "ReplayRun.h"
#include "engine/core/Application.h"
#include "engine/core/HeapMode.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/mesh/MeshBuilder.h"
#include "engine/store/InstanceLock.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/store/Settings.h"
#include "game/state/GameManager.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"
#include "scenes/SceneList.h"
#include "sdk/ads/AdNetworkPump.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/AnalyticsBehaviour.h"
#include "sdk/analytics/CrashReporter.h"

namespace {

// Polled by the frame loops; the run ends between frames, never inside one.
std::atomic<bool> g_stop{false};
std::atomic<int> g_signal{0};  // the signal that asked for the quit
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
// Does nothing but two atomic stores, which a signal handler may do. The number is stored first,
// so whoever sees g_stop set by a signal also finds g_signal filled in.
void OnSignal(int signal) {
    g_signal = signal;
    g_stop = true;
}

// Leaves *out alone when the option is absent, so the caller's initial value is the default: step
// stays 1/60, and seed stays -1, which its range of 0 and up cannot produce. False means the
// message is already printed.
bool ReadNumber(const char* name, double min, double max, double* out) {
    auto v = engine::Settings::Get(name);
    if (!v) return true;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    // The whole text has to be a number: "0.02x" stops at the x and is refused. Empty text needs
    // its own test because its end is already '\0', and NaN needs isfinite because it passes both
    // range comparisons.
    if (v->empty() || *end != '\0' || !std::isfinite(d) || d < min || d > max) {
        std::cerr << "rallybus: --" << name << " must be a number from " << min << " to " << max
                  << ", not \"" << *v << "\"\n";
        return false;
    }
    *out = d;
    return true;
}

// Headless without a script: frames paced to the wall clock until quit, a signal, or --frames.
int RunHeadless(engine::World& world, engine::HeadlessPlatform& platform, double step,
                double maxFrames) {
    world.LoadSceneNow(0);
    auto next = std::chrono::steady_clock::now();
    const auto stepDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(step));
    for (uint64_t frame = 0; !world.QuitRequested() && !g_stop; ++frame) {
        // 0 means no limit. The test comes before the frame runs, so a limit of 3 runs frames 0, 1
        // and 2.
        if (maxFrames > 0 && frame >= maxFrames) break;
        platform.PumpEvents();
        world.Frame(step);
        // Each deadline is counted from the last one, not from now, so a late frame is caught up.
        // With a step of 0.02 s, a frame running from 0.02 to 0.05 misses its deadline of 0.04;
        // the sleep returns at once and the next deadline is 0.06.
        next += stepDuration;
        std::this_thread::sleep_until(next);
    }
    return 0;
}

}  // namespace

// Checks the options before it touches the data folder, then takes the lock, opens the log and the
// store, and runs one mode. Exit status: 1 no preference store, 2 unusable options, data folder or
// config file, 3 the data folder is held by another instance, 4 a MissingStoreError, 5 the lock
// failed otherwise, 128 plus the number after a signal; otherwise what the mode returned.
int main(int argc, char** argv) {
    // Start-up and the first scene's load: big blocks go back to the system when freed. Left to
    // itself the allocator raises that bound after the first such block is freed, and a load's
    // scratch (merged chunks, packed vertex arrays, meshes being built) stays resident.
    engine::HeapForLoad();
    std::string problem;
    if (!app::ParseOptions(argc, argv, &problem)) {
        std::cerr << "rallybus: " << problem << "\n" << app::OptionsHelp();
        return 2;
    }
    if (engine::Settings::Has("help")) {
        std::cout << app::OptionsHelp();
        return 0;
    }
    engine::Log::SetVerbose(engine::Settings::Has("verbose"));
    double step = 1.0 / 60, maxFrames = 0, seed = -1;
    if (!ReadNumber("step", scenario::kMinStep, scenario::kMaxStep, &step) ||
        !ReadNumber("frames", 0, 1e12, &maxFrames) || !ReadNumber("seed", 0, 4294967295.0, &seed)) {
        return 2;
    }
    if (auto mode = engine::Settings::Get("analytics")) {
        std::string why;
        if (!sdk::AnalyticsBehaviour::Parse(*mode, &why)) {
            std::cerr << "rallybus: --analytics: " << why << "\n";
            return 2;
        }
    }
    std::string adsProblem;
    if (!sdk::AdNetworkPump::CheckSettings(&adsProblem)) {
        std::cerr << "rallybus: " << adsProblem << "\n";
        return 2;
    }
    const bool hasScript = engine::Settings::Has("script");
    if (hasScript) {
        // A folder would open and read as an empty script that holds.
        const std::filesystem::path script = *engine::Settings::Get("script");
        // With an error code the check answers false for a path it cannot examine instead of
        // throwing; opening the stream then tests that the file can be read.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(script, ec) || !std::ifstream(script)) {
            std::cerr << "rallybus: --script " << script.string() << " is not a readable file\n";
            return 2;
        }
    }
    // One mode wins when several are asked for: script, then autopilot, then replay, then bench.
    // For example, --autopilot with --replay runs the autopilot.
    const bool autopilot = engine::Settings::Has("autopilot") && !hasScript;
    const bool replay = engine::Settings::Has("replay") && !hasScript && !autopilot;
    const bool bench = engine::Settings::Has("bench-frames") && !hasScript && !autopilot && !replay;
    // Only the first answer: it becomes true further down if OpenWindow gives no window. Replay
    // and bench do not set it, so they can be shown.
    bool headless = engine::Settings::Has("headless") || hasScript || autopilot;
    if (bench && !app::CheckBenchFramesArguments(std::cerr)) return 2;
    double shotAt = 3;
    if (!ReadNumber("screenshot-at", 0, 1e6, &shotAt)) return 2;

    std::filesystem::path dataDir = engine::Settings::Has("data-dir")
                                        ? std::filesystem::path(*engine::Settings::Get("data-dir"))
                                        : engine::DataDir::Default();
    if (!engine::DataDir::Set(dataDir, &problem)) {
        std::cerr << "rallybus: " << problem << "\n";
        return 2;
    }
    if (!app::ReadConfigFile(dataDir / app::kConfigFileName, &problem)) {
        std::cerr << "rallybus: " << problem << "\n";
        return 2;
    }
    if (const std::string pin = engine::Settings::GetOr("pin-raster-threads", "on");
        pin != "on" && pin != "off") {
        std::cerr << "rallybus: --pin-raster-threads must be on or off, not \"" << pin << "\"\n";
        return 2;
    }
    sdk::CrashReporter::Install();  // a crash before analytics is ready still leaves a report
    bool heldByAnother = false;
    // Taken before the log and the store are opened, so a second instance stops without opening
    // either. It is held until main returns, after the store, analytics and log are closed.
    std::unique_ptr<engine::InstanceLock> lock =
        engine::InstanceLock::Acquire(dataDir, &problem, &heldByAnother);
    if (!lock) {
        std::cerr << "rallybus: " << problem << "\n";
        return heldByAnother ? 3 : 5;
    }
    engine::Log::OpenFile(dataDir / "rallybus.log");
    {
        std::unique_ptr<engine::PreferenceStore> store =
            engine::PreferenceStore::Open(dataDir / engine::Prefs::kFileName, &problem);
        // A problem reported along with a usable store is logged and the run goes on; only a null
        // store ends it.
        if (!problem.empty()) engine::Log::Error(problem);
        if (!store) {
            std::cerr << "rallybus: cannot open the preference store in " << dataDir << "\n";
            return 1;
        }
        engine::Prefs::Attach(std::move(store));
    }
    // Drops a fraction, so 7.9 seeds with 7; the largest accepted value, 4294967295, fits with
    // room to spare.
    if (seed >= 0) engine::Random::SetSeed(static_cast<uint64_t>(seed));

    // Until here a signal ends the process in the default way; from here on it only asks for a
    // quit, and the closing steps below still run.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    int status = 0;
    {
        // The world is declared after the platform and the window, so it is destroyed before both.
        engine::HeadlessPlatform platform;
        std::unique_ptr<engine::Platform> window = app::OpenWindow(headless, hasScript, shotAt);
        if (!window) headless = true;
        // Nothing draws a headless run, so models are made without their triangles.
        engine::MeshBuilder::SetGeometryWanted(window != nullptr);
        sdk::Analytics::SetAnswerOnRunClock(headless);  // two headless runs log alike
        // A script run keeps the headless platform as the application's even when it has a window;
        // the window then serves the two script drawing calls below.
        engine::Application::SetPlatform(window && !hasScript ? window.get() : &platform);
        engine::World world;
        app::StartAudio(world, !headless);
        scenes::RegisterScenes(world);
        try {
            if (hasScript) {
                scenario::ScenarioRegistry registry;
                scenario::RegisterAllCommands(registry);
                // Set up before the runner starts, since RunFile returns only when the script is
                // over; the matching FinishScriptShot follows it.
                if (window) app::DrawScriptFrames(world, *window);
                scenario::Runner runner(world, platform, step, registry, std::cout);
                runner.StopOn(&g_signal);
                status = runner.RunFile(*engine::Settings::Get("script"));
                if (window) app::FinishScriptShot(world, *window);
            } else if (autopilot) {
                status = app::RunAutopilot(world, platform, step, std::cout, &g_signal);
            } else if (bench) {
                status = app::RunBenchFrames(world, platform, window.get(), std::cout, g_stop);
            } else if (replay) {
                status = app::RunReplay(world, platform, window.get(), step, g_stop, std::cout);
            } else if (window) {
                status = app::RunWindow(world, *window, maxFrames, g_stop);
            } else {
                status = RunHeadless(world, platform, step, maxFrames);
            }
        } catch (const MissingStoreError& e) {
            // Caught here rather than left to end the program, so the save and the closing steps
            // below still happen.
            engine::Log::Error(e.what());
            status = 4;
        }
        // As a shell reports a program that a signal ended; the quit is orderly all the same.
        if (int signal = g_signal) status = 128 + signal;
        // The orderly quit flushes the store once more.
        engine::Prefs::Save();
        engine::Application::SetPlatform(nullptr);
    }
    // Comes after the block, so the store stays attached while the world is being destroyed.
    engine::Prefs::Attach(nullptr);
    sdk::Analytics::Shutdown();  // the last events reach events.jsonl
    engine::Log::CloseFile();
    return status;
}
