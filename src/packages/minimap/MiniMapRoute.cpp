/*
 * Keeps the path current at low cost: Refresh runs each LateUpdate but calls RoadGraph::Route only
 * when forced, not yet routed, or once an end has moved far enough.
 */
#include "packages/minimap/MiniMapRoute.h"

namespace pkg {

using engine::Vector3;

void MiniMapRoute::SetStartPoint(engine::SceneObject* start) {
    start_ = start;
    routed_ = false;
    if (IsActiveAndEnabled()) Refresh(true);
}

void MiniMapRoute::SetDestinationPoint(engine::SceneObject* destination) {
    destination_ = destination;
    routed_ = false;
    if (IsActiveAndEnabled()) Refresh(true);
}

void MiniMapRoute::Refresh(bool force) {
    engine::SceneObject* start = start_.Get();
    engine::SceneObject* destination = destination_.Get();
    if (!start || !destination || !roads) {
        path_.clear();
        routed_ = false;
        return;
    }
    Vector3 from = start->Position();
    Vector3 to = destination->Position();
    // Movement is measured from the last routing, not the last frame, so slow drift adds up: with
    // 4, a shift of 3.9 keeps the route and 4 renews it.
    if (!force && routed_ && Vector3::Distance(from, routedFrom_) < rerouteDistance &&
        Vector3::Distance(to, routedTo_) < rerouteDistance) {
        // Between re-routes the line still starts at the bus.
        if (!path_.empty()) path_.front() = from;
        return;
    }
    path_ = roads->Route(from, to);
    routedFrom_ = from;
    routedTo_ = to;
    // Set even when the path came back empty, so unconnected places are not searched again every
    // frame.
    routed_ = true;
    ++routeCount_;
}

}  // namespace pkg
