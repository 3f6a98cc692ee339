// Records the ride of the bus it sits on from the level's first physics step, and when the level
// is completed keeps it as the level's last ride in the data folder (rides/levelNN.ride).
#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/vehicle/RideFile.h"

class RideKeeper : public engine::Component {
  public:
    // Off while a ride is being replayed, so the replay overwrites nothing.
    static bool Enabled;
    // Game time at which the level was launched from the menu, kept with the ride so that a
    // replay can launch on the same clock (0: not known).
    static double LaunchedAt;
    static std::filesystem::path FileFor(int level);  // in the data folder

    // A ride to drive again instead of recording: its inputs go to the bus from its first
    // step, and each step's pose is compared with the recorded one.
    static const pkg::Ride* Replaying;
    struct ReplayCheck {
        size_t compared = 0;  // steps whose pose was compared
        float worst = 0;      // largest distance from the recorded position, metres
        size_t worstStep = 0;
    };
    static ReplayCheck Check;

    const pkg::Ride& Ride() const { return ride_; }

    void Start() override;
    void OnDestroy() override;

  private:
    void Keep();

    engine::Ref<pkg::VehicleController> controller_;
    pkg::Ride ride_;
    bool listening_ = false;
};
