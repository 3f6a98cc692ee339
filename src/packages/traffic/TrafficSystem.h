// City traffic: while its object is active, cars tagged "Car" drive the lanes of the road
// graph, keep their distance, stop for a car (or the player) ahead, and reappear out of the
// player's sight when they fall far behind. The cars are children of this object, so while it
// is inactive there are none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "packages/minimap/RoadGraph.h"

namespace engine {
class Rigidbody;
}

namespace pkg {

class TrafficSystem : public engine::Component {
  public:
    std::shared_ptr<const RoadGraph> roads;
    bool driveOnLeft = true;
    float laneOffset = 2;  // lane centre from the road's centre line
    int carCount = 30;
    float cruiseSpeed = 9;    // m/s
    float acceleration = 3;   // m/s²
    float braking = 8;        // m/s²
    float gap = 7;            // centre distance kept to the car ahead when stopped
    float overtakeAfter = 3;  // s stopped behind the standing player before going round it
    float sightRadius = 90;   // a car nearer the player than this may be seen
    float keepRadius = 220;   // a car farther than this reappears nearer, out of sight
    uint32_t seed = 1;
    // The player's vehicle; when empty, the shown object tagged "Player" is taken.
    engine::Ref<engine::SceneObject> player;
    // Builds one car under `parent`; the default is a box on a body frozen on every axis.
    std::function<engine::SceneObject*(engine::SceneObject* parent, int index)> makeCar;
    // The body and collider every car drives on (origin on the road), with no look: what a
    // makeCar of the scene's own dresses.
    static engine::SceneObject* MakeCarBody(engine::SceneObject* parent, int index);
    static constexpr engine::Vector3 kCarSize{1.9f, 1.5f, 4.3f};

    struct Car {
        engine::Ref<engine::SceneObject> object;
        int road = -1;
        bool forward = true;     // along the road from its `from` node
        bool connector = false;  // crossing a junction between two lanes
        int nextRoad = -1;
        bool nextForward = true;
        engine::Vector3 p0, p1;  // the straight piece being driven
        float length = 0, s = 0, speed = 0;
        float stoppedFor = 0;
        float behindPlayerFor = 0;  // seconds stopped with the player next ahead
        float shift = 0;            // metres out towards the other lane, going round the player
        bool overtaking = false;
        bool freed = false;  // left to physics (something near the bus unfroze its body)
    };
    const std::vector<Car>& Cars() const { return cars_; }
    // Puts car `index` on a lane `s` metres from its start, at `speed` (for set-ups and tests).
    void PlaceCar(int index, int road, bool forward, float s, float speed);
    int Respawns() const { return respawns_; }

    void OnEnable() override;
    void FixedUpdate() override;

  private:
    engine::SceneObject* Player();
    bool InSight(const engine::Vector3& p);
    void Spawn(Car& car, bool anywhere);
    void EnterLane(Car& car, int road, bool forward, float s);
    void ChooseNext(Car& car);
    void Advance(Car& car, float distance);
    // Free distance ahead in the car's lane; `byPlayer` tells whether the player is what is next.
    float FreeDistanceAhead(const Car& car, const engine::Vector3& pos, const engine::Vector3& dir,
                            bool* byPlayer);
    int JunctionOf(const Car& car) const;  // the node the car's lane leads to
    // playerDistance: the step's player from that node on the ground (unused without one).
    bool JunctionBusy(const Car& car, float playerDistance) const;
    bool OtherLaneFree(const Car& car, float ahead) const;
    engine::Vector3 TowardsOtherLane(const Car& car) const;
    void DriveFreed(Car& car, engine::Rigidbody& body, float dt);
    engine::Vector3 LaneStart(int road, bool forward) const;
    engine::Vector3 LaneEnd(int road, bool forward) const;
    void Place(Car& car);
    // Each car's square cell of its place on the ground, so a look round a point tests only
    // the cars near it.
    void RebuildGrid();
    void UpdateGrid(const Car& car);
    template <class F>
    void ForCarsNear(const engine::Vector3& p, float radius, F&& visit) const;

    std::vector<Car> cars_;
    // Per car, its cell's column and row (column kNoCell while not on the road), and the cars
    // in order of column.
    std::vector<int32_t> cellX_, cellZ_;
    std::vector<uint32_t> byCellX_;
    std::vector<uint64_t> gridStamp_;       // per car, its world stamp when its cell was taken
    std::vector<engine::Vector3> placeOf_;  // per car, its place when its cell was taken
    // Per car, its body as last found, and the heading of the piece it drives.
    struct Kept {
        engine::Ref<engine::Rigidbody> body;
        engine::Vector3 dir;
        engine::Quaternion heading;
        bool headingKnown = false;
        // Where the car was last put, and its object's stamp right after: a car standing
        // still is put there again only once something else has moved it.
        engine::Vector3 placedAt;
        engine::Quaternion placedHeading;
        uint64_t placedStamp = 0;
        bool placedTurned = false;  // a heading was set with it
    };
    std::vector<Kept> kept_;
    std::vector<int> onConnector_;     // the cars crossing a junction now
    engine::Vector3 playerPoints_[5];  // along the player's length, as last worked out
    engine::Vector3 playerCentre_;     // the player's place they were worked out from
    const engine::SceneObject* pointsOf_ = nullptr;
    uint64_t pointsStamp_ = 0;
    engine::Rigidbody* BodyOf(size_t index, engine::SceneObject* o);
    std::mt19937 rng_;
    bool built_ = false;
    int respawns_ = 0;
    engine::Ref<engine::SceneObject> foundPlayer_;
    double lastPlayerSearch_ = -1e9;
    engine::SceneObject* foundPlayerNow_ = nullptr;  // this step's player, for const helpers
};

}  // namespace pkg
