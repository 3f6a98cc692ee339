/*
 * Builds the fixed starting records that GameManager::Start takes into its lists and then overlays
 * with saved progress. Item names are part of the stored state: GameManager appends suffixes to
 * them to form preference keys, so renaming an item cuts it off from its saved lock. The lock
 * flags set here are starting values only.
 */
#include "game/state/DataProvider.h"

#include <iterator>

std::vector<VehicleItem> DataProvider::GetVehiclesDataList() {
    return {
        VehicleItem(1, "Vehicle1", false, 0, 0.4f, 0.3f, 0.3f, 0.3f),
        VehicleItem(2, "Vehicle2", true, 3000, 0.5f, 0.4f, 0.45f, 0.5f),
        VehicleItem(3, "Vehicle3", true, 7000, 0.6f, 0.5f, 0.65f, 0.7f),
    };
}

std::vector<LevelItem> DataProvider::GetCityLevelsDataList() {
    const char* karachi = "drive your vehicle and pick kvr workers for karachi jalsa";
    const char* assembly =
        "pick kvr workers and go for protest outside national assembly \n against imported "
        "government";
    const char* pmHouseProtest =
        "drive your vehicle and pick kvr workers for protest \n outside pm house";
    const char* court =
        "pick kvr workers and go for case hearing against imported government \n outside "
        "supreme court";
    const char* lahoreJalsa = "pick kvr workers for lahore jalsa at minar-e-pakistan";
    // Position decides a level's number, so a text inserted in the middle shifts the later ones
    // onto other levels' saved progress. Repeated texts are separate levels.
    const char* const texts[] = {
        karachi,
        assembly,
        "drive your vehicle and pick kvr workers for darna outside \n pm house",
        lahoreJalsa,
        karachi,
        court,
        assembly,
        "pick kvr workers for lahore dharna at minar-e-pakistan against \n imported government",
        pmHouseProtest,
        karachi,
        assembly,
        pmHouseProtest,
        court,
        lahoreJalsa,
        "pick kvr workers and go for protest outside national assembly against \n imported "
        "government",
    };
    std::vector<LevelItem> levels;
    // One level per description: the count of levels is this list's length.
    constexpr int kCount = static_cast<int>(std::size(texts));
    levels.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        // i = 0 gives id 1, CityLevel1, unlocked; i = 1 gives id 2, CityLevel2, locked.
        levels.emplace_back(i + 1, "CityLevel" + std::to_string(i + 1), texts[i], i != 0, false, 0);
    }
    return levels;
}
