// The route drawn on the minimap: the shortest way along the city's roads from a start point
// (the bus) to a destination point. Kept up to date while its object is active.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "packages/minimap/RoadGraph.h"

namespace pkg {

class MiniMapRoute : public engine::Component {
  public:
    std::shared_ptr<const RoadGraph> roads;  // the city's roads, from the scene set-up
    float rerouteDistance = 4;               // the start or destination moved this far

    void SetStartPoint(engine::SceneObject* start);
    void SetDestinationPoint(engine::SceneObject* destination);
    engine::SceneObject* StartPoint() const { return start_.Get(); }
    engine::SceneObject* DestinationPoint() const { return destination_.Get(); }

    // The current route; empty until both points are set and connected by roads.
    const std::vector<engine::Vector3>& Path() const { return path_; }
    float Length() const { return RoadGraph::Length(path_); }
    // Number of times the route was worked out (for tests and the benchmark).
    int RouteCount() const { return routeCount_; }

    void OnEnable() override { Refresh(true); }
    void LateUpdate() override { Refresh(false); }

  private:
    void Refresh(bool force);

    engine::Ref<engine::SceneObject> start_;
    engine::Ref<engine::SceneObject> destination_;
    engine::Vector3 routedFrom_, routedTo_;
    bool routed_ = false;
    std::vector<engine::Vector3> path_;
    int routeCount_ = 0;
};

}  // namespace pkg
