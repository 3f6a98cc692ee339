#include "packages/vehicle/Gearbox.h"

#include <algorithm>
#include <cmath>

namespace pkg {

Gearbox::Gearbox(int forwardGears) : forwardGears_(std::max(1, forwardGears)) {}

void Gearbox::Engage(int gear) { gear_ = std::clamp(gear, kReverse, forwardGears_ - 1); }

float Gearbox::GearTopSpeed(int gear, const VehicleSpec& spec) const {
    if (gear < 0) return spec.reverseTopSpeed;
    return spec.topSpeed * float(std::min(gear, forwardGears_ - 1) + 1) / float(forwardGears_);
}

float Gearbox::DriveForce(float throttle, float speed, const VehicleSpec& spec) const {
    throttle = std::clamp(throttle, 0.0f, 1.0f);
    if (neutral_ || throttle == 0) return 0;
    float top = GearTopSpeed(gear_, spec);
    float along = gear_ < 0 ? -speed : speed;  // speed in the gear's own direction
    // Full pull until near the gear's top, none past it: the governor of each gear.
    float band = std::max(0.1f * spec.topSpeed, 0.5f);
    float room = std::clamp((top - along) / band, 0.0f, 1.0f);
    // Low gears pull harder; the highest one half as hard as the first.
    float ratio = gear_ < 0 ? 0.8f
                            : 1.0f - 0.5f * float(gear_) / float(std::max(1, forwardGears_ - 1));
    float force = spec.mass * spec.driveAccel * ratio * throttle * room;
    return gear_ < 0 ? -force : force;
}

int Gearbox::AutomaticGear(float speed, const VehicleSpec& spec) const {
    if (gear_ < 0) return gear_;
    if (gear_ < forwardGears_ - 1 && speed > 0.92f * GearTopSpeed(gear_, spec)) return gear_ + 1;
    if (gear_ > 0 && speed < 0.6f * GearTopSpeed(gear_ - 1, spec)) return gear_ - 1;
    return gear_;
}

}  // namespace pkg
