// The city's roads as a graph: nodes at junctions and road ends, two-way roads between them.
// Serves the minimap's route and the traffic's lanes; all distances are on the ground plane.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Vector3.h"

namespace pkg {

class RoadGraph {
  public:
    struct Road {
        int from = 0;
        int to = 0;
        float width = 0;
        bool traffic = true;  // traffic cars may use it
        float length = 0;
    };
    // The point of a road's centre line nearest to some place.
    struct Spot {
        int road = -1;
        float along = 0;  // metres from the road's `from` node
        engine::Vector3 point;
        float distance = 0;  // from the place to `point`
    };

    int AddNode(const engine::Vector3& position);
    // Returns the new road's index, or -1 when an end is no node, both ends are one node, or the
    // width is not positive.
    int AddRoad(int from, int to, float width, bool traffic = true);

    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    const engine::Vector3& Node(int index) const { return nodes_[index]; }
    const std::vector<Road>& Roads() const { return roads_; }
    // Indices of the roads that meet at a node.
    const std::vector<int>& RoadsAt(int node) const { return roadsAt_[node]; }
    // Unit direction of a road from its `from` node to its `to` node.
    engine::Vector3 Direction(int road) const;

    std::optional<Spot> Nearest(const engine::Vector3& place) const;

    // Shortest way along the roads: `from`, where it joins the road network, the junctions on
    // the way, where it leaves the network, `to`. Empty when there are no roads or the two
    // places lie on parts of the network that do not connect.
    std::vector<engine::Vector3> Route(const engine::Vector3& from,
                                       const engine::Vector3& to) const;

    static float Length(const std::vector<engine::Vector3>& path);

  private:
    std::vector<engine::Vector3> nodes_;
    std::vector<Road> roads_;
    std::vector<std::vector<int>> roadsAt_;
};

}  // namespace pkg
