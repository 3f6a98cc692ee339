/*
 * Makes a bus's driving figures from four catalogue ratings by straight-line scaling; fields not
 * set here keep the defaults of VehicleSpec.
 */
#include "packages/vehicle/VehicleSpec.h"

#include <algorithm>

namespace pkg {

VehicleSpec VehicleSpec::FromRatings(float power, float suspension, float torque, float brakes) {
    // Ratings outside 0..1 are pulled to the nearer end, which bounds every figure below.
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    power = unit(power);
    suspension = unit(suspension);
    torque = unit(torque);
    brakes = unit(brakes);
    VehicleSpec s;
    // The stronger buses are the bigger ones; their engines and brakes outgrow the extra weight.
    s.mass = 6000 + 3000 * power;
    // Km/h to m/s: power 0.5 gives 80 km/h, about 22.2 m/s.
    s.topSpeed = (50 + 60 * power) / 3.6f;
    s.reverseTopSpeed = (14 + 6 * power) / 3.6f;
    s.driveAccel = 1.2f + 3.0f * torque;
    s.brakeDecel = 3.0f + 6.0f * brakes;
    s.handbrakeDecel = 2.0f + 3.0f * brakes;
    s.suspensionStiffness = 20 + 30 * suspension;
    s.suspensionDamping = 3.5f + 2.0f * suspension;
    s.suspensionCompression = 2.0f + 1.0f * suspension;
    s.frictionSlip = 1.2f + 0.6f * suspension;
    s.rollInfluence = 0.08f - 0.06f * suspension;
    return s;
}

}  // namespace pkg
