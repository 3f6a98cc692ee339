// Reading the city and levels files: the shipped ones, a city at the building cap, and the
// largest file the reader accepts to look at (a 2 MB list in a field of the wrong type).
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/play/LayoutLoader.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kCity = ReadAll(RB_DATA_DIR "/city.json");
const std::string kLevels = ReadAll(RB_DATA_DIR "/levels.json");

// The shipped city with its buildings repeated up to the cap of 2000, in a grid away from it.
std::string CityAtTheCap() {
    nlohmann::json city = nlohmann::json::parse(kCity);
    nlohmann::json buildings = nlohmann::json::array();
    for (int i = 0; i < 2000; ++i) {
        nlohmann::json b = city["buildings"][static_cast<size_t>(i) % city["buildings"].size()];
        b["center"] = {2000 + 40 * (i % 50), 5, 2000 + 40 * (i / 50)};
        buildings.push_back(b);
    }
    city["buildings"] = buildings;
    return city.dump(1);
}

void BM_ParseShippedCity(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LayoutLoader::ParseCity(kCity, "city.json"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kCity.size()));
}
BENCHMARK(BM_ParseShippedCity);

void BM_ParseShippedLevels(benchmark::State& state) {
    const CityLayout city = *LayoutLoader::ParseCity(kCity, "city.json").City;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LayoutLoader::ParseLevels(kLevels, "levels.json", city));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLevels.size()));
}
BENCHMARK(BM_ParseShippedLevels);

void BM_ParseCityAtTheBuildingCap(benchmark::State& state) {
    const std::string text = CityAtTheCap();
    for (auto _ : state) {
        auto result = LayoutLoader::ParseCity(text, "city.json");
        if (!result.City) state.SkipWithError("the city at the cap is refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCityAtTheBuildingCap)->Unit(benchmark::kMillisecond);

void BM_RefuseAWideListAtTheSizeCap(benchmark::State& state) {
    std::string list = "[0";
    while (list.size() < (2u << 20) - 64) list += ",0";
    const std::string text = "{\"levels\": [{\"Id\": 1, \"LevelTime\": " + list + "]}]}";
    for (auto _ : state) {
        LevelSet set = LayoutLoader::ParseLevels(text, "levels.json", CityLayout{});
        if (set.Errors.empty()) state.SkipWithError("the list is accepted");
        benchmark::DoNotOptimize(set);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RefuseAWideListAtTheSizeCap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
