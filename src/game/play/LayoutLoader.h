// Reads and checks the city and levels data files. A fault gives a LayoutError that names the
// file, the level and the field; a faulty level is left out, so it can never be started.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/play/CityLayout.h"
#include "game/play/LayoutError.h"
#include "game/play/LevelSet.h"

class LayoutLoader {
  public:
    struct CityResult {
        std::optional<CityLayout> City;  // empty when any fault was found
        std::vector<LayoutError> Errors;
    };

    static CityResult LoadCity(const std::string& path);
    static CityResult ParseCity(std::string_view text, const std::string& file);

    // Levels are checked against the city: stops must lie on its roads and outside its buildings.
    static LevelSet LoadLevels(const std::string& path, const CityLayout& city);
    static LevelSet ParseLevels(std::string_view text, const std::string& file,
                                const CityLayout& city);
};
