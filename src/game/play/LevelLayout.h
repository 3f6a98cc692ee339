// One level as the levels data file describes it; the scene set-up turns it into a level object
// whose LevelData holds the same values.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

struct LevelLayout {
    struct Pose {
        engine::Vector3 Position;
        float Yaw = 0;  // degrees about the vertical axis, 0 = +Z, 90 = +X
        engine::Quaternion Rotation() const { return engine::Quaternion::Euler(0, Yaw, 0); }
    };
    // A parking zone: the trigger volume's pose and its size on the ground.
    struct Zone : Pose {
        float Width = 0;   // across the bus
        float Length = 0;  // along the bus
    };

    int Id = 0;
    Pose LevelStartPosition;
    std::vector<Zone> PickPoints;
    std::vector<std::vector<engine::Vector3>> ProtestorsObjects;  // worker positions per pick point
    Zone DropPoint;
    int NumberOfProtestorsPickPoints = 0;
    int LevelTime = 0;
    int LevelReward = 0;
    std::vector<std::string> MapDestinations;  // "PickPoints[k]" or "DropPoint"

    // The zone a MapDestinations entry names, or nullptr.
    const Zone* Destination(const std::string& name) const;
};
