// Where the game reads its shipped files: beside an installed binary first, else the folder
// compiled in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/files/GameData.h"

namespace fs = std::filesystem;

// Builds a small tree in the temp folder and asks GameData::Find which data folder a binary's path
// leads to. Each case has its own prefix, so a city file made for one cannot satisfy another. The
// share folder is created in every case, which leaves the city file as the deciding fact.
TEST(GameData, InstalledDataBesideTheBinaryComesFirst) {
    const fs::path root =
        fs::temp_directory_path() / ("rallybus-gamedata-" + std::to_string(::getpid()));
    // Process ids are reused, so a folder left by a run that stopped early is cleared first.
    fs::remove_all(root);
    const fs::path compiledIn = root / "src/data";
    fs::create_directories(compiledIn);
    struct Case {
        const char* name;
        const char* prefix;  // where the binary sits: <prefix>/bin/rallybus
        bool withCityFile;   // <prefix>/share/rallybus/city.json exists
        bool expectInstalled;
    };
    const Case cases[] = {
        {"installed with its data", "usr", true, true},
        {"installed folder without the city file", "opt", false, false},
        {"binary in a build folder", "build", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path prefix = root / c.prefix;
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share/rallybus");
        // The temporary stream closes at the end of this statement, so the file exists before Find
        // looks.
        if (c.withCityFile) std::ofstream(prefix / "share/rallybus/city.json") << "{}";
        const fs::path found = engine::GameData::Find(prefix / "bin/rallybus", compiledIn);
        EXPECT_EQ(found, c.expectInstalled ? prefix / "share/rallybus" : compiledIn);
    }
    EXPECT_EQ(engine::GameData::Find({}, compiledIn), compiledIn) << "no known binary path";
    fs::remove_all(root);
}
