// One bus of the catalogue.
#pragma once

#include <cstdint>
#include <string>

// Holds one vehicle's catalogue data and its lock flag, which GameManager::SetVehiclesStatus
// replaces with the stored one.
struct VehicleItem {
    int32_t Id = 0;
    std::string Name;
    bool IsLocked = false;
    int32_t Price = 0;
    // The catalogue gives this and the next three as fractions, from 0.3 to 0.7.
    float Power = 0;
    float Suspension = 0;
    float Torque = 0;
    float Brakes = 0;

    VehicleItem() = default;
    VehicleItem(int32_t id, std::string name, bool isLocked, int32_t price, float power,
                float suspension, float torque, float brakes)
        : Id(id),
          Name(std::move(name)),
          IsLocked(isLocked),
          Price(price),
          Power(power),
          Suspension(suspension),
          Torque(torque),
          Brakes(brakes) {}
};
