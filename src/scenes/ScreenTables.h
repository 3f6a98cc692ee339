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
    std::string scene;   // the scene that builds it
    std::string parent;  // the object its rows are built under, as a script names it
    const std::vector<Row>& (*rows)();
};

inline std::vector<ScreenEntry> AllScreens() {
    return {
        {"Consent screen", "Consent", "PrivacyCheck", ConsentScreen},
        {"Loading screen", "Loading", "Loading", LoadingScreen},
        {"Menu", "MainMenu", "MainMenu", MenuScreen},
        {"Play screen", "GamePlay", "GamePlay:PlayUI", PlayScreen},
    };
}

}  // namespace scenes
