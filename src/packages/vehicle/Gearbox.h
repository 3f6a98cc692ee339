// Gears of a bus: reverse (-1), forward 0..N-1, a neutral flag, and the automatic choice of the
// forward gear by speed. Drive force comes out per gear.
#pragma once

#include "packages/vehicle/VehicleSpec.h"

namespace pkg {

class Gearbox {
  public:
    static constexpr int kReverse = -1;

    explicit Gearbox(int forwardGears = 5);

    int Gear() const { return gear_; }
    int ForwardGears() const { return forwardGears_; }
    void Engage(int gear);  // clamped to reverse .. highest forward gear
    bool Neutral() const { return neutral_; }
    void SetNeutral(bool neutral) { neutral_ = neutral; }

    // Highest speed (m/s) a forward gear pulls to; the last one reaches the tuning's top speed.
    float GearTopSpeed(int gear, const VehicleSpec& tuning) const;
    // Signed drive force (N) for a throttle 0..1 at a forward speed (m/s); 0 in neutral.
    float DriveForce(float throttle, float speed, const VehicleSpec& tuning) const;
    // The forward gear the speed calls for (the current one when no change is due).
    int AutomaticGear(float speed, const VehicleSpec& tuning) const;

  private:
    int forwardGears_;
    int gear_ = 0;
    bool neutral_ = false;
};

}  // namespace pkg
