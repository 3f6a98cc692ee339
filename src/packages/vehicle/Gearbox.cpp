#include "packages/vehicle/Gearbox.h"

#include <algorithm>
#include <cmath>

namespace pkg {

Gearbox::Gearbox(int forwardGears) : forwardGears_(std::max(1, forwardGears)) {}

void Gearbox::Engage(int gear) { gear_ = std::clamp(gear, kReverse, forwardGears_ - 1); }

float Gearbox::GearTopSpeed(int gear, const VehicleSpec& tuning) const {
    if (gear < 0) return tuning.reverseTopSpeed;
    return tuning.topSpeed * float(std::min(gear, forwardGears_ - 1) + 1) / float(forwardGears_);
}

float Gearbox::DriveForce(float throttle, float speed, const VehicleSpec& tuning) const {
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    if (neutral_ || throttle == 0) return 0;
    float top = GearTopSpeed(gear_, tuning);
    float along = gear_ < 0 ? -speed : speed;  // speed in the gear's own direction
    // Full pull until near the gear's top, none past it: the governor of each gear.
    float band = std::max(0.1f * tuning.topSpeed, 0.5f);
    float room = std::clamp((top - along) / band, 0.0f, 1.0f);
    // Low gears pull harder; the highest one half as hard as the first.
    float ratio =
        gear_ < 0 ? 0.8f : 1.0f - 0.5f * float(gear_) / float(std::max(1, forwardGears_ - 1));
    float force = tuning.mass * tuning.driveAccel * ratio * throttle * room;
    return gear_ < 0 ? -force : force;
}

int Gearbox::AutomaticGear(float speed, const VehicleSpec& tuning) const {
    if (gear_ < 0) return gear_;
    if (gear_ < forwardGears_ - 1 && speed > 0.92f * GearTopSpeed(gear_, tuning)) return gear_ + 1;
    if (gear_ > 0 && speed < 0.6f * GearTopSpeed(gear_ - 1, tuning)) return gear_ - 1;
    return gear_;
}

}  // namespace pkg
