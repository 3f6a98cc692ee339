#include "packages/traffic/TrafficSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/math/SameBits.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"

namespace pkg {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kJunctionInset = 8;  // lanes end this far from a junction's centre
constexpr float kLaneHalfWidth = 2.2f;
constexpr float kPlayerHalfLength = 6.5f;
constexpr float kStuckSeconds = 8;
constexpr float kJunctionPatience = 3;  // s
constexpr float kBusSwing = 6;          // m short of the lane's end a car waits while the bus turns
constexpr float kCellSize = 16;         // m, side of a cell of the cars' grid
constexpr int32_t kNoCell = INT32_MAX;  // a car not on the road: after every real cell

// The floor of v / kCellSize: the truncation, one less below zero off a whole number. The same
// as std::floor for every place in the city, without its long inline sequence on plain x86-64.
int CellCoord(float v) {
    const float c = v / kCellSize;
    const int i = static_cast<int>(c);
    return static_cast<float>(i) > c ? i - 1 : i;
}

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

SceneObject* MakeDefaultCar(SceneObject* parent, int index) {
    SceneObject* car = TrafficSystem::MakeCarBody(parent, index);
    const engine::Color paint[] = {{0.8f, 0.1f, 0.1f, 1},
                                   {0.9f, 0.9f, 0.9f, 1},
                                   {0.1f, 0.3f, 0.7f, 1},
                                   {0.15f, 0.15f, 0.15f, 1},
                                   {0.2f, 0.6f, 0.3f, 1}};
    auto* look = car->AddComponent<engine::MeshRenderer>(engine::MeshRenderer::Shape::Box,
                                                         TrafficSystem::kCarSize, paint[index % 5]);
    look->center = {0, TrafficSystem::kCarSize.y / 2, 0};
    return car;
}

SceneObject* FindTagged(SceneObject* o, const std::string& tag) {
    if (!o->Shown()) return nullptr;
    if (o->CompareTag(tag)) return o;
    for (size_t i = 0; i < o->ChildCount(); ++i) {
        if (SceneObject* f = FindTagged(o->Child(i), tag)) return f;
    }
    return nullptr;
}

}  // namespace

SceneObject* TrafficSystem::MakeCarBody(SceneObject* parent, int index) {
    SceneObject* car = SceneObject::Create("Car" + std::to_string(index), parent);
    car->SetTag("Car");
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetMass(1200);
    // Frozen until something near the bus frees it; the traffic places it each step.
    body->SetConstraints(engine::FreezeAll);
    auto* box = car->AddComponent<engine::BoxCollider>();
    box->SetSize(kCarSize);
    box->SetCenter({0, kCarSize.y / 2, 0});
    return car;
}

void TrafficSystem::OnEnable() {
    if (built_ || !roads) return;
    built_ = true;
    rng_.seed(seed);
    if (!makeCar) makeCar = MakeDefaultCar;
    bool anyLane = false;
    for (const auto& r : roads->Roads()) anyLane = anyLane || r.traffic;
    if (!anyLane) return;
    cars_.resize(static_cast<size_t>(std::max(0, carCount)));
    cellX_.clear();
    byCellX_.clear();
    placeOf_.assign(cars_.size(), Vector3{});
    kept_.assign(cars_.size(), Kept{});
    for (int i = 0; i < static_cast<int>(cars_.size()); ++i) {
        cars_[i].object = makeCar(Owner(), i);
        Spawn(cars_[i], false);
    }
}

void TrafficSystem::PlaceCar(int index, int road, bool forward, float s, float speed) {
    if (index < 0 || index >= static_cast<int>(cars_.size()) || !roads) return;
    if (road < 0 || road >= static_cast<int>(roads->Roads().size())) return;
    Car& car = cars_[index];
    EnterLane(car, road, forward, s);
    car.speed = speed;
    car.stoppedFor = car.behindPlayerFor = car.shift = 0;
    car.overtaking = false;
    Place(car);
}

SceneObject* TrafficSystem::Player() {
    if (player) return player.Get();
    if (foundPlayer_ && foundPlayer_->Shown()) return foundPlayer_.Get();
    double now = engine::Time::GameTime();
    if (now - lastPlayerSearch_ < 1.0) return nullptr;
    lastPlayerSearch_ = now;
    foundPlayer_ = nullptr;
    for (engine::Scene* scene : engine::World::Current().LoadedScenes()) {
        for (SceneObject* root : scene->Roots()) {
            if (SceneObject* f = FindTagged(root, "Player")) {
                foundPlayer_ = f;
                return f;
            }
        }
    }
    return nullptr;
}

bool TrafficSystem::InSight(const Vector3& p) {
    SceneObject* pl = Player();
    return pl && Vector3::Distance(Flat(p), Flat(pl->Position())) < sightRadius;
}

Vector3 TrafficSystem::LaneStart(int road, bool forward) const {
    const auto& r = roads->Roads()[road];
    Vector3 dir = roads->Direction(road) * (forward ? 1.0f : -1.0f);
    Vector3 right{dir.z, 0, -dir.x};
    Vector3 side = right * (driveOnLeft ? -laneOffset : laneOffset);
    float inset = std::min(kJunctionInset, r.length / 3);
    Vector3 node = roads->Node(forward ? r.from : r.to);
    return node + dir * inset + side;
}

Vector3 TrafficSystem::LaneEnd(int road, bool forward) const {
    const auto& r = roads->Roads()[road];
    Vector3 dir = roads->Direction(road) * (forward ? 1.0f : -1.0f);
    Vector3 right{dir.z, 0, -dir.x};
    Vector3 side = right * (driveOnLeft ? -laneOffset : laneOffset);
    float inset = std::min(kJunctionInset, r.length / 3);
    Vector3 node = roads->Node(forward ? r.to : r.from);
    return node - dir * inset + side;
}

void TrafficSystem::EnterLane(Car& car, int road, bool forward, float s) {
    car.road = road;
    car.forward = forward;
    if (car.connector) std::erase(onConnector_, static_cast<int>(&car - cars_.data()));
    car.connector = false;
    car.p0 = LaneStart(road, forward);
    car.p1 = LaneEnd(road, forward);
    car.length = std::max(0.1f, Vector3::Distance(car.p0, car.p1));
    car.s = std::clamp(s, 0.0f, car.length);
    ChooseNext(car);
}

void TrafficSystem::ChooseNext(Car& car) {
    const auto& r = roads->Roads()[car.road];
    int node = car.forward ? r.to : r.from;
    std::vector<int> options;
    for (int other : roads->RoadsAt(node)) {
        if (other != car.road && roads->Roads()[other].traffic) options.push_back(other);
    }
    if (options.empty()) {  // a dead end: turn round
        car.nextRoad = car.road;
        car.nextForward = !car.forward;
        return;
    }
    std::uniform_int_distribution<size_t> pick(0, options.size() - 1);
    car.nextRoad = options[pick(rng_)];
    car.nextForward = roads->Roads()[car.nextRoad].from == node;
}

void TrafficSystem::RebuildGrid() {
    for (const Car& car : cars_) UpdateGrid(car);
}

void TrafficSystem::UpdateGrid(const Car& car) {
    const size_t index = static_cast<size_t>(&car - cars_.data());
    // The count of cars, worked out once: each size of the list of cars is a division.
    const size_t n = cars_.size();
    if (cellX_.size() != n || placeOf_.size() != n || gridStamp_.size() != n) {
        if (cellX_.size() != n) {
            cellX_.assign(n, kNoCell);
            cellZ_.assign(n, 0);
            byCellX_.resize(n);
            for (size_t i = 0; i < byCellX_.size(); ++i) byCellX_[i] = static_cast<uint32_t>(i);
        }
        if (placeOf_.size() != n) placeOf_.resize(n);
        if (gridStamp_.size() != n) gridStamp_.assign(n, 0);
    }
    int32_t cx = kNoCell, cz = 0;
    if (car.object && car.road >= 0) {
        // Not moved since its cell was taken: the cell and place stand.
        const uint64_t stamp = car.object->WorldStamp();
        if (stamp == gridStamp_[index] && cellX_[index] != kNoCell) return;
        gridStamp_[index] = stamp;
        Vector3 p = car.object->Position();
        cx = CellCoord(p.x);
        cz = CellCoord(p.z);
        placeOf_[index] = p;
    }
    cellZ_[index] = cz;
    if (cx == cellX_[index]) return;
    // A new column of cells (every few dozen steps a car): the car moves to its place in the
    // order by column.
    cellX_[index] = cx;
    auto at = std::find(byCellX_.begin(), byCellX_.end(), static_cast<uint32_t>(index));
    byCellX_.erase(at);
    auto to = std::lower_bound(byCellX_.begin(), byCellX_.end(), cx,
                               [&](uint32_t i, int32_t x) { return cellX_[i] < x; });
    byCellX_.insert(to, static_cast<uint32_t>(index));
}

engine::Rigidbody* TrafficSystem::BodyOf(size_t index, SceneObject* o) {
    if (kept_.size() != cars_.size()) kept_.resize(cars_.size());
    engine::Ref<engine::Rigidbody>& body = kept_[index].body;
    engine::Rigidbody* b = body.Get();
    if (!b || b->IsDestroyed() || b->Owner() != o) {
        b = o->GetComponent<engine::Rigidbody>();
        body = b;
    }
    return b;
}

// Visits every car whose last gridded place lies within `radius` of p on the ground (and some a
// little farther); the caller applies its own exact test.
template <class F>
void TrafficSystem::ForCarsNear(const Vector3& p, float radius, F&& visit) const {
    const int x0 = CellCoord(p.x - radius), x1 = CellCoord(p.x + radius);
    const int z0 = CellCoord(p.z - radius), z1 = CellCoord(p.z + radius);
    // The cars ordered by their column of cells: only the columns in reach are looked at.
    auto it = std::lower_bound(byCellX_.begin(), byCellX_.end(), x0,
                               [&](uint32_t i, int x) { return cellX_[i] < x; });
    for (; it != byCellX_.end(); ++it) {
        const size_t i = *it;
        if (cellX_[i] > x1 || cellX_[i] == kNoCell) break;
        if (cellZ_[i] >= z0 && cellZ_[i] <= z1) visit(cars_[i], placeOf_[i]);
    }
}

void TrafficSystem::Spawn(Car& car, bool countIt) {
    const auto& all = roads->Roads();
    SceneObject* pl = Player();
    std::uniform_int_distribution<size_t> roadPick(0, all.size() - 1);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int attempt = 0; attempt < 40; ++attempt) {
        int road = static_cast<int>(roadPick(rng_));
        if (!all[road].traffic) continue;
        bool forward = unit(rng_) < 0.5f;
        Vector3 a = LaneStart(road, forward), b = LaneEnd(road, forward);
        float s = unit(rng_) * Vector3::Distance(a, b);
        Vector3 p = Vector3::Lerp(a, b, s / std::max(0.1f, Vector3::Distance(a, b)));
        if (pl) {
            float d = Vector3::Distance(Flat(p), Flat(pl->Position()));
            if (d < sightRadius || d > keepRadius) continue;
            if (d < kPlayerHalfLength + gap) continue;  // never inside the player's body
        }
        bool crowded = false;
        ForCarsNear(p, gap * 2, [&](const Car& other, const Vector3& at) {
            if (&other == &car || !other.object || other.road < 0) return;
            if (Vector3::Distance(at, p) < gap * 2) crowded = true;
        });
        if (crowded) continue;
        EnterLane(car, road, forward, s);
        car.speed = cruiseSpeed * 0.5f;
        car.stoppedFor = car.behindPlayerFor = car.shift = 0;
        car.overtaking = false;
        Place(car);
        if (countIt) ++respawns_;
        return;
    }
}

void TrafficSystem::Place(Car& car) {
    SceneObject* o = car.object.Get();
    if (!o || car.road < 0) return;
    float t = car.length > 0 ? car.s / car.length : 0;
    Vector3 at = Vector3::Lerp(car.p0, car.p1, t);
    if (car.shift > 0 && !car.connector) at = at + TowardsOtherLane(car) * car.shift;
    const size_t index = static_cast<size_t>(&car - cars_.data());
    if (kept_.size() != cars_.size()) kept_.resize(cars_.size());
    Kept& k = kept_[index];
    Vector3 dir = Flat(car.p1 - car.p0);
    const bool turned = dir.SqrMagnitude() > 1e-6f;
    if (turned && (!k.headingKnown || !(k.dir == dir))) {
        // The heading changes only with the piece driven.
        k.dir = dir;
        k.heading = Quaternion::LookRotation(dir);
        k.headingKnown = true;
    }
    // Standing where it was put, untouched since (its stamp changes with any move of it or its
    // parents): putting it there again would give it the same placement.
    if (k.placedStamp != 0 && k.placedStamp == o->WorldStamp() && k.placedTurned == turned &&
        engine::SameBits(k.placedAt, at) &&
        (!turned || engine::SameBits(k.placedHeading, k.heading))) {
        UpdateGrid(car);
        return;
    }
    // Untouched since it was put with the same heading, its rotation under the same parents
    // would come out bit for bit as it is: only the position is given.
    const bool sameTurn = k.placedStamp != 0 && k.placedStamp == o->WorldStamp() &&
                          k.placedTurned && engine::SameBits(k.placedHeading, k.heading);
    o->SetPosition(at);
    if (turned && !sameTurn) o->SetRotation(k.heading);
    UpdateGrid(car);
    o->Position();  // worked out now, so a later move of a parent changes the stamp
    k.placedAt = at;
    k.placedHeading = k.heading;
    k.placedTurned = turned;
    k.placedStamp = o->WorldStamp();
}

void TrafficSystem::Advance(Car& car, float distance) {
    car.s += distance;
    while (car.s >= car.length) {
        float rest = car.s - car.length;
        if (!car.connector) {
            // Across the junction, straight from this lane's end to the next lane's start.
            Vector3 from = car.p1;
            Vector3 to = LaneStart(car.nextRoad, car.nextForward);
            car.connector = true;
            onConnector_.push_back(static_cast<int>(&car - cars_.data()));
            car.shift = 0;
            car.overtaking = false;
            car.p0 = from;
            car.p1 = to;
            car.length = std::max(0.1f, Vector3::Distance(from, to));
            car.s = rest;
        } else {
            EnterLane(car, car.nextRoad, car.nextForward, rest);
        }
    }
}

Vector3 TrafficSystem::TowardsOtherLane(const Car& car) const {
    Vector3 dir = Flat(car.p1 - car.p0).Normalized();
    Vector3 right{dir.z, 0, -dir.x};
    return driveOnLeft ? right : right * -1.0f;
}

int TrafficSystem::JunctionOf(const Car& car) const {
    const auto& r = roads->Roads()[car.road];
    return car.forward ? r.to : r.from;
}

// One car crosses a junction at a time; the others wait at the end of their lane.
bool TrafficSystem::JunctionBusy(const Car& car, float playerDistance) const {
    const int node = JunctionOf(car);
    // The player's vehicle in the junction counts as a car crossing it.
    if (foundPlayerNow_ && playerDistance < kJunctionInset + 2) return true;
    for (int index : onConnector_) {  // only those crossing a junction
        const Car& other = cars_[static_cast<size_t>(index)];
        if (&other == &car || !other.object || other.road < 0 || !other.connector) continue;
        // One that stands on the crossing for long is stuck itself and holds nobody up.
        if (JunctionOf(other) == node && other.stoppedFor < kJunctionPatience) return true;
    }
    return false;
}

// No car in the lane the other way along this road from a little behind to `ahead` metres on.
bool TrafficSystem::OtherLaneFree(const Car& car, float ahead) const {
    if (car.length - car.s < ahead) return false;  // not enough road left before the junction
    Vector3 pos = car.object->Position();
    Vector3 dir = Flat(car.p1 - car.p0).Normalized();
    bool free = true;
    const float reach = std::max(8.0f, ahead + 30) + laneOffset * 2 + kLaneHalfWidth + 1;
    ForCarsNear(pos, reach, [&](const Car& other, const Vector3& at) {
        if (&other == &car || !other.object || other.road < 0) return;
        Vector3 d = Flat(at - pos);
        float along = Vector3::Dot(d, dir);
        float side = std::fabs(d.x * dir.z - d.z * dir.x);
        if (along > -8 && along < ahead + 30 && side > kLaneHalfWidth * 0.5f &&
            side < laneOffset * 2 + kLaneHalfWidth) {
            free = false;
        }
    });
    return free;
}

float TrafficSystem::FreeDistanceAhead(const Car& car, const Vector3& pos, const Vector3& dir,
                                       bool* byPlayer) {
    float lookAhead = gap + 2 + car.speed * 1.5f;
    float best = lookAhead;
    *byPlayer = false;
    auto consider = [&](const Vector3& other, float extra, bool isPlayer) {
        Vector3 d = Flat(other - pos);
        float ahead = Vector3::Dot(d, dir);
        if (ahead <= 0 || ahead > lookAhead + extra) return;
        float side = std::fabs(d.x * dir.z - d.z * dir.x);
        if (side > kLaneHalfWidth + (extra > 0 ? 1.0f : 0.0f)) return;
        if (ahead - extra < best) {
            best = ahead - extra;
            *byPlayer = isPlayer;
        }
    };
    // The nearest car wins whatever the order, so only those within reach need a look.
    ForCarsNear(pos, lookAhead + kLaneHalfWidth + 1, [&](const Car& other, const Vector3& at) {
        if (&other == &car || !other.object || other.road < 0) return;
        // Going round the player, a car the other way waits for this one, not the reverse.
        if (car.overtaking && Vector3::Dot(other.object->Forward(), dir) < 0) return;
        consider(at, 0, false);
    });
    // The player found at the start of this step: nothing in the step shows or hides one.
    if (SceneObject* pl = foundPlayerNow_) {
        // The player's body along its length, so a bus standing across the lane counts too;
        // the points are worked out again only when the player has moved.
        if (pl != pointsOf_ || pl->WorldStamp() != pointsStamp_) {
            const Vector3 axis = Flat(pl->Forward());
            const float along[] = {-kPlayerHalfLength, -kPlayerHalfLength / 2, 0.0f,
                                   kPlayerHalfLength / 2, kPlayerHalfLength};
            for (int i = 0; i < 5; ++i) playerPoints_[i] = pl->Position() + axis * along[i];
            playerCentre_ = pl->Position();
            pointsOf_ = pl;
            pointsStamp_ = pl->WorldStamp();
        }
        // A point counts only within the look ahead and the lane's width of this car, and every
        // point lies within the player's half length of its centre: a player farther off than
        // all of that (and a metre) cannot be what is next.
        const float reach = lookAhead + 1.5f + kLaneHalfWidth + 1 + kPlayerHalfLength + 1;
        if (Flat(playerCentre_ - pos).SqrMagnitude() <= reach * reach)
            for (const Vector3& p : playerPoints_) consider(p, 1.5f, true);
    }
    return best;
}

void TrafficSystem::DriveFreed(Car& car, engine::Rigidbody& body, float dt) {
    // Under physics the car still drives its lane: speed along it, and back onto its line.
    SceneObject* o = car.object.Get();
    Vector3 along = Flat(car.p1 - car.p0).Normalized();
    Vector3 rel = Flat(o->Position() - car.p0);
    car.s = std::clamp(Vector3::Dot(rel, along), 0.0f, car.length);
    Vector3 onLine = car.p0 + along * car.s;
    Vector3 off = Flat(o->Position() - onLine);
    bool byPlayer = false;
    float free = FreeDistanceAhead(car, o->Position(), along, &byPlayer);
    float wanted = std::clamp((free - gap) * 1.2f, 0.0f, cruiseSpeed);
    car.speed = wanted > car.speed ? std::min(wanted, car.speed + acceleration * dt)
                                   : std::max(wanted, car.speed - braking * dt);
    // Back towards its lane's line always; along it at its speed, but standing it is left to
    // physics there, so the bus can push it on.
    Vector3 v = body.Velocity();
    const bool driving = car.speed > 0.1f;
    Vector3 drive = along * (driving ? car.speed : Vector3::Dot(v, along)) - off * 1.0f;
    body.SetVelocity({drive.x, v.y, drive.z});
    if (driving) body.SetAngularVelocity({});
    if (car.s >= car.length - 0.5f) {
        // At the end of its lane it is taken back and crosses as the others do.
        body.SetConstraints(engine::FreezeAll);
    }
}

void TrafficSystem::FixedUpdate() {
    if (!roads) return;
    const float dt = engine::Time::DeltaTime();
    SceneObject* pl = Player();
    foundPlayerNow_ = pl;
    RebuildGrid();  // physics and set-ups may have moved cars since the last step
    for (Car& car : cars_) {
        SceneObject* o = car.object.Get();
        if (!o || car.road < 0) continue;
        // A car set free near the bus moves under physics, still driving its lane; it rejoins
        // the traffic once frozen again, from where it was pushed to.
        if (auto* body = BodyOf(static_cast<size_t>(&car - cars_.data()), o);
            body && body->Constraints() != engine::FreezeAll) {
            car.freed = true;
            DriveFreed(car, *body, dt);
            if (body->Constraints() != engine::FreezeAll) continue;
        }
        if (car.freed) {
            car.freed = false;
            Vector3 along = Flat(car.p1 - car.p0).Normalized();
            car.s = std::clamp(Vector3::Dot(Flat(o->Position() - car.p0), along), 0.0f, car.length);
            car.shift = 0;
            car.overtaking = false;
        }
        if (pl && Vector3::Distance(Flat(o->Position()), Flat(pl->Position())) > keepRadius) {
            Spawn(car, true);
            continue;
        }
        Vector3 pos = o->Position();
        Vector3 dir = Flat(car.p1 - car.p0).Normalized();
        bool byPlayer = false;
        float free = FreeDistanceAhead(car, pos, dir, &byPlayer);
        if (car.overtaking && byPlayer) free = gap + 2 + car.speed * 1.5f;
        // The player's distance from the junction the lane leads to, for both rules below.
        const float playerToJunction =
            !car.connector && pl
                ? Vector3::Distance(Flat(pl->Position()), Flat(roads->Node(JunctionOf(car))))
                : 0.0f;
        // The junction rule: wait at the end of the lane while another car crosses.
        if (!car.connector && JunctionBusy(car, playerToJunction))
            free = std::min(free, car.length - car.s + gap);
        // With the bus turning in the junction, a car still on its way stays clear of its swing.
        if (!car.connector && pl && car.length - car.s > kBusSwing &&
            playerToJunction < kJunctionInset + kPlayerHalfLength * 2) {
            free = std::min(free, car.length - car.s - kBusSwing + gap);
        }
        float wanted = std::clamp((free - gap) * 1.2f, 0.0f, cruiseSpeed);
        if (wanted > car.speed) {
            car.speed = std::min(wanted, car.speed + acceleration * dt);
        } else {
            car.speed = std::max(wanted, car.speed - braking * dt);
        }
        car.stoppedFor = car.speed < 0.1f ? car.stoppedFor + dt : 0;
        car.behindPlayerFor = car.speed < 0.1f && byPlayer ? car.behindPlayerFor + dt : 0;
        // Round a player standing in the lane, when the other lane is free.
        if (!car.overtaking && !car.connector && car.behindPlayerFor > overtakeAfter &&
            OtherLaneFree(car, kPlayerHalfLength * 2 + gap * 2)) {
            car.overtaking = true;
        }
        if (car.overtaking) {
            const float full = laneOffset * 2;
            bool passed = !pl || Vector3::Dot(Flat(pos - pl->Position()), dir) >
                                     kPlayerHalfLength + gap * 0.5f;
            if (passed) {
                car.shift = std::max(0.0f, car.shift - 1.5f * dt);
                if (car.shift == 0) car.overtaking = false;
            } else {
                car.shift = std::min(full, car.shift + 1.5f * dt);
                // Out only sideways until clear of the player's corner.
                if (car.shift < full * 0.8f) car.speed = std::min(car.speed, 1.5f);
            }
            car.stoppedFor = 0;
        }
        if (car.stoppedFor > kStuckSeconds && !InSight(pos)) {
            Spawn(car, true);  // a knot at a junction unties itself out of sight
            continue;
        }
        Advance(car, car.speed * dt);
        Place(car);
    }
}

}  // namespace pkg
