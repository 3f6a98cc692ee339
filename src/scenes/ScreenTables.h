// Every screen table and where it is built: the scenario docs' object list and the tables' test
// read them from here. A new screen adds its table here too.
#pragma once

#include <string>
#include <vector>

#include "scenes/ScreenTable.h"

namespace scenes {

const std::vector<Row>& ConsentScreen();
const std::vector<Row>& LoadingScreen();
const std::vector<Row>& MenuScreen();
const std::vector<Row>& PlayScreen();

struct ScreenEntry {
    std::string title;
    std::string scene;  // the scene that builds it
    std::string root;   // the object its rows are built under, the first name of its paths
    const std::vector<Row>& (*rows)();
};

inline std::vector<ScreenEntry> AllScreens() {
    return {
        {"The consent scene", "Consent", "PrivacyCheck", ConsentScreen},
        {"The loading scene", "Loading", "Loading", LoadingScreen},
        {"The menu", "MainMenu", "MainMenu", MenuScreen},
        {"The play screen", "GamePlay", "PlayUI", PlayScreen},
    };
}

// The screens' objects as the scenario docs list them, made from the tables.
std::string ScreenObjectList();
// Every path below a screen's root that its table builds ("MainMenu/Canvas/TotalCash").
std::vector<std::string> ScreenObjectPaths();
// The lines that enclose the generated list in the docs.
inline constexpr const char* kScreenListBegin =
    "<!-- The screen objects below are generated from the screen tables (screen-objects "
    "--update docs/scenarios.md); a test fails when they differ. -->";
inline constexpr const char* kScreenListEnd = "<!-- End of the generated screen objects. -->";

}  // namespace scenes
