// The fixed catalogues of buses and city levels; every call builds new records.
#pragma once

#include <vector>

#include "game/state/LevelItem.h"
#include "game/state/VehicleItem.h"

class DataProvider {
  public:
    static std::vector<VehicleItem> GetVehiclesDataList();
    static std::vector<LevelItem> GetCityLevelsDataList();
};
