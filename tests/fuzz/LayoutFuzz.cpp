// Feeds arbitrary bytes to the readers of the city and levels files. The first byte picks the
// file: 0 the city, 1 levels against the shipped city, 2 levels against the small test city;
// the rest is the file's text. Besides crashes, it stops on a result that breaks the promises
// the game relies on: a city or level accepted with a fault, a value outside its range, or a
// fault message that grows with the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/play/LayoutLoader.h"

namespace {

constexpr size_t kLongestMessage = 1000;

void Expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

void CheckErrors(const std::vector<LayoutError>& errors) {
    for (const LayoutError& e : errors) {
        Expect(e.Text().size() < kLongestMessage, "a fault message is not cut short");
    }
}

const CityLayout& LoadedCity(const std::string& path) {
    auto result = LayoutLoader::LoadCity(path);
    if (!result.City) {
        std::fprintf(stderr, "%s does not load\n", path.c_str());
        std::abort();
    }
    return *new CityLayout(std::move(*result.City));
}

void City(std::string_view text) {
    auto result = LayoutLoader::ParseCity(text, "city.json");
    CheckErrors(result.Errors);
    Expect(result.City.has_value() == result.Errors.empty(), "a city with faults is accepted");
    if (!result.City) return;
    const CityLayout& city = *result.City;
    Expect(city.Buildings.size() <= 2000, "too many buildings");
    Expect(city.Roads.NodeCount() <= 1000 && city.Roads.Roads().size() <= 2000, "too many roads");
}

void Levels(std::string_view text, const CityLayout& city) {
    LevelSet set = LayoutLoader::ParseLevels(text, "levels.json", city);
    CheckErrors(set.Errors);
    Expect(set.Levels.size() <= 100, "too many levels");
    for (const LevelLayout& l : set.Levels) {
        Expect(l.Id >= 1 && l.Id <= 100, "an Id out of range");
        Expect(l.LevelTime >= 1 && l.LevelTime <= 36000, "a LevelTime out of range");
        Expect(l.LevelReward >= 0 && l.LevelReward <= 100000, "a LevelReward out of range");
        Expect(!l.PickPoints.empty() && l.PickPoints.size() <= 16, "a pick point count");
        Expect(l.ProtestorsObjects.size() == l.PickPoints.size(), "a worker group count");
        Expect(l.MapDestinations.size() == l.PickPoints.size() + 1, "a destination count");
        for (const std::string& name : l.MapDestinations) {
            Expect(l.Destination(name) != nullptr, "a destination names no zone");
        }
    }
    for (int id = 1; id <= 15; ++id) {
        Expect(set.Fault(id).empty() == (set.Find(id) != nullptr), "a level's fault and state");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const CityLayout& shipped = LoadedCity(RB_DATA_DIR "/city.json");
    static const CityLayout& small = LoadedCity(RB_FIXTURE_DIR "/layout/city.json");
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            City(text);
            break;
        case 1:
            Levels(text, shipped);
            break;
        default:
            Levels(text, small);
            break;
    }
    return 0;
}
