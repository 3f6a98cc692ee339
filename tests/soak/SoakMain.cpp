// rallybus_soak: runs the headless game as rallybus --headless does (same scene list, a fresh
// data folder, fixed step) under a seeded random player. Exit 0 when every check held, 1 when
// one failed (the replay script is written), 2 for a bad argument.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "SoakPlayer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/files/DataDir.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenario/Runner.h"
#include "scenario/ScenarioRegistry.h"
#include "scenes/SceneList.h"
#include "sdk/analytics/Analytics.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

const char* const kUsage =
    "usage: rallybus_soak [--seed N] [--seconds S] [--replay-out FILE] "
    "[--fault ads-never-end|negative-balance] [--verbose]\n"
    "  --seconds  length of the run in seconds of the game's clock (default 120)\n"
    "  --fault    test-only breakage the checks must catch\n";

// Accepts the text only when strtod consumes all of it and the value lies from min to max
// inclusive, so "12x" fails at the x. The negated range test also refuses NaN, which compares
// false both ways. On failure out is left untouched.
bool ParseNumber(const std::string& text, double min, double max, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= min && v <= max)) return false;
    *out = v;
    return true;
}

// Stops with false at the first unknown flag, missing value or value out of range; main then
// prints the usage and exits with 2. A repeated flag overwrites the earlier one.
bool Parse(int argc, char** argv, soak::SoakOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read the value as
        // a flag. False when the flag came last.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        double d = 0;
        if (arg == "--seed") {
            if (!value(v) || !ParseNumber(v, 0, 4294967295.0, &d)) return false;
            // The cast drops a fraction: 7.9 gives seed 7.
            o.seed = static_cast<std::uint64_t>(d);
        } else if (arg == "--seconds") {
            if (!value(v) || !ParseNumber(v, 0, 1e7, &d)) return false;
            o.seconds = d;
        } else if (arg == "--replay-out") {
            if (!value(o.replayOut) || o.replayOut.empty()) return false;
        } else if (arg == "--fault") {
            if (!value(o.fault) || (o.fault != "ads-never-end" && o.fault != "negative-balance"))
                return false;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            return false;
        }
    }
    return true;
}

#if defined(__SANITIZE_ADDRESS__)
// The hook takes no arguments, so the running player is reached through a file-level pointer in
// soak. With no player alive nothing is reported.
void OnSanitizerDeath() { soak::ReportDeathOfCurrent("no sanitizer report"); }
#endif

}  // namespace

int main(int argc, char** argv) {
    soak::SoakOptions options;
    if (!Parse(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    // Done after parsing because the name carries the seed, wherever --seed stood: seed 7 gives
    // soak-7.scn.
    if (options.replayOut.empty())
        options.replayOut = "soak-" + std::to_string(options.seed) + ".scn";
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(OnSanitizerDeath);
    // The undefined-behaviour checker is a library of its own with its own last-words hook.
    if (void* ubsan = dlopen("libubsan.so.1", RTLD_NOW | RTLD_NOLOAD)) {
        using SetDeathCallback = void (*)(void (*)());
        // RTLD_NOLOAD yields a handle only when the library is already in the process, so a build
        // without it skips this block; a missing symbol leaves the hook unset.
        if (auto set =
                reinterpret_cast<SetDeathCallback>(dlsym(ubsan, "__sanitizer_set_death_callback")))
            set(OnSanitizerDeath);
    }
#endif

    // A fresh data folder of its own, as the scenario tests use.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rallybus-soak-XXXXXX";
    std::string pattern = dir.string();
    // mkdtemp overwrites the X's in the buffer it is given, hence the string copy; dir takes the
    // finished name afterwards.
    if (!mkdtemp(pattern.data())) {
        std::cerr << "rallybus_soak: cannot make a data folder in "
                  << std::filesystem::temp_directory_path() << "\n";
        return 2;
    }
    dir = pattern;
    std::string problem;
    if (!engine::DataDir::Set(dir, &problem)) {
        std::cerr << "rallybus_soak: " << problem << "\n";
        return 2;
    }
    engine::Log::OpenFile(dir / "rallybus.log");
    std::unique_ptr<engine::PreferenceStore> store =
        engine::PreferenceStore::Open(dir / engine::Prefs::kFileName, &problem);
    if (!store) {
        std::cerr << "rallybus_soak: cannot open the preference store: " << problem << "\n";
        return 2;
    }
    // The store's ownership moves to Prefs, and the Attach(nullptr) below detaches it before the
    // folder is deleted.
    engine::Prefs::Attach(std::move(store));

    int status = 0;
    {
        // The block destroys player, runner, world and platform, in that order, while the store is
        // still attached and the log still open for whatever runs during their teardown.
        engine::HeadlessPlatform platform;
        engine::Application::SetPlatform(&platform);
        engine::World world;
        world.System<engine::AudioSystem>().Device();  // the null device, as headless runs use
        scenes::RegisterScenes(world);
        scenario::ScenarioRegistry registry;
        scenario::RegisterAllCommands(registry);
        scenario::Runner runner(world, platform, 1.0 / 60, registry, std::cout);
        soak::SoakPlayer player(runner, options, std::cout);
        status = player.Run();
        engine::Prefs::Save();
        engine::Application::SetPlatform(nullptr);
    }
    engine::Prefs::Attach(nullptr);
    sdk::Analytics::Shutdown();
    engine::Log::CloseFile();
    // Cleanup errors land in ignored, so a folder that cannot be removed neither throws nor
    // changes the exit code.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status;
}
