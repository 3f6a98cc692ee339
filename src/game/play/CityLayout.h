// The city as its data file describes it: roads, buildings, walls, ground, water and gates.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "packages/minimap/RoadGraph.h"

struct CityLayout {
    // A box standing upright, turned by `Yaw` degrees about the vertical axis.
    struct Box {
        std::string Name;
        engine::Vector3 Center;
        engine::Vector3 Size;
        float Yaw = 0;
    };
    // A barrier across a road and the trigger volume around it that opens it.
    struct Gate {
        std::string Name;
        engine::Vector3 Position;
        float Yaw = 0;
        float Width = 0;   // across the road
        float Length = 0;  // of the trigger volume, along the road
    };

    bool DriveOnLeft = true;
    float LaneWidth = 4;
    pkg::RoadGraph Roads;
    std::vector<std::string> NodeNames;  // index = node index in Roads
    std::vector<Box> Buildings;
    std::vector<Box> Walls;
    std::vector<Box> Ground;
    std::vector<Box> Water;
    std::vector<Gate> Gates;

    // The first building whose footprint overlaps the given rectangle (a point when both sizes
    // are 0), or nullptr.
    const Box* BuildingAt(const engine::Vector3& center, float yaw, float width,
                          float length) const;
};
