// A driver for the vehicle controller on the same object: plans along the city's lanes with the
// minimap's route planner, keeps to the kerb-side lane, slows for corners and for whatever is
// ahead in its lane, stops at its destination and stays stopped until given another. It drives
// only through the controller's inputs (throttle, brake, steering) and its gear requests.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "packages/minimap/RoadGraph.h"
#include "packages/vehicle/MobileControls.h"

namespace pkg {

class VehicleController;

class Autopilot : public engine::Component {
  public:
    std::shared_ptr<const RoadGraph> roads;
    bool driveOnLeft = true;
    float laneOffset = 2;      // kerb-side lane centre from the road's centre line
    float cruiseSpeed = 10;    // m/s on a straight
    float cornerSpeed = 4.5f;  // m/s through a turn of the route
    float halfLength = 5.75f;  // of the vehicle, for the distance kept to what is ahead
    float stopGap = 3;         // bumper to bumper, standing behind something
    // Objects tagged "Car" under this one (the city traffic) are kept clear of.
    engine::Ref<engine::SceneObject> traffic;

    void SetDestination(const engine::Vector3& point);
    void ClearDestination() { hasDestination_ = false; }
    bool HasDestination() const { return hasDestination_; }
    // Stopped within reach of the destination.
    bool Arrived() const { return arrived_; }
    const std::vector<engine::Vector3>& Route() const { return path_; }
    // The inputs given on the last physics step.
    const DriverInput& LastInput() const { return last_; }
    // Free distance to the nearest car ahead in the lane on the last step (large when none).
    float ClearAhead() const { return clearAhead_; }

    void OnDisable() override;
    void FixedUpdate() override;

  private:
    VehicleController* Controller();
    float DistanceToTrafficAhead();
    void Replan();

    engine::Ref<VehicleController> controller_;
    engine::Vector3 destination_;
    bool hasDestination_ = false;
    bool arrived_ = false;
    std::vector<engine::Vector3> path_;
    engine::Vector3 routedDestination_;
    double routedAt_ = -1e9;
    DriverInput last_;
    float clearAhead_ = 1e9f;
    bool aheadSameWay_ = true;  // the nearest car ahead goes our way
    float stuckFor_ = 0;        // seconds pushing without moving
    float blockedFor_ = 0;      // seconds held up by traffic
    float reverseFor_ = 0;      // seconds left backing out of a jam
};

}  // namespace pkg
