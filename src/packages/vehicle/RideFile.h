// A recorded ride: the driver's inputs on every physics step, with the vehicle's pose at each
// step as a check, and what is needed to drive it again (level, bus, traffic, seed, frame step).
// Stored as a small versioned binary file that ends in a checksum; written whole or not at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packages/vehicle/VehicleController.h"

namespace pkg {

struct Ride {
    static constexpr uint32_t kVersion = 1;
    int32_t level = 0;  // Id of the level driven
    int32_t bus = 0;    // Id of the bus
    bool traffic = false;
    uint32_t seed = 0;            // of the traffic
    double frameStep = 1.0 / 60;  // seconds of one frame while it was recorded
    double launchedAt = 0;        // game time the level was launched at (0: not known)
    std::vector<RideStep> steps;
};

class RideFile {
  public:
    // The file's bytes, and back. Decode fails with a clear message for a file that is cut
    // short, damaged, not a ride, or of a newer version.
    static std::string Encode(const Ride& ride);
    static std::optional<Ride> Decode(const std::string& bytes, std::string* problem);

    // Writes beside the target and renames over it, so a crash leaves the old file or the new
    // one, never a part. False with a message when it could not be written.
    static bool Write(const std::filesystem::path& file, const Ride& ride, std::string* problem);
    static std::optional<Ride> Read(const std::filesystem::path& file, std::string* problem);
};

}  // namespace pkg
