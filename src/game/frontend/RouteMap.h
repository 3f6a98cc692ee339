// A small map of a level's route for its card in the level selection: the city's roads as the
// minimap draws them, the way from the start through each pick-up to the drop point along the
// roads, and the stops marked. Worked out once, when it is first drawn.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/ui/VectorPictureSource.h"

namespace pkg {
class RoadGraph;
}

class RouteMap : public engine::Component, public engine::VectorPictureSource {
  public:
    std::shared_ptr<const pkg::RoadGraph> roads;
    std::vector<engine::Vector3> stops;  // the start, the pick-ups in order, the drop point
    float aspect = 1;                    // the element's height over its width
    bool dimmed = false;                 // a locked level's map is greyed

    bool DrawPicture(engine::VectorPicture& out) const override;

    // The map's picture as drawn for the element; also what tests read.
    const engine::VectorPicture& Picture() const;

  private:
    mutable bool made_ = false;
    mutable bool madeDimmed_ = false;
    mutable engine::VectorPicture picture_;
};
