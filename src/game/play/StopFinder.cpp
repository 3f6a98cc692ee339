#include "game/play/StopFinder.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/play/Gameplay.h"
#include "game/play/LevelData.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kAspect = 16.0f / 9.0f;  // the canvas's shape; a wider window sees more

// The camera the player looks through: of the bus's views, the shown one drawn last.
const engine::Camera* ViewCamera(const Gameplay& bus) {
    const engine::Camera* best = nullptr;
    for (const auto& view : {bus.ParkingCamera, bus.OtherCamera, bus.VehicleCamera}) {
        if (!view || !view->Shown()) continue;
        const auto* c = view->GetComponentInChildren<engine::Camera>();
        if (!c || !c->Enabled() || c->orthographic) continue;
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

engine::SceneObject* CurrentStop() {
    LevelData* level = LevelData::Instance();
    if (!level) return nullptr;
    const int32_t i = level->CurrentDestinationIndex();
    if (i < 0 || i >= static_cast<int32_t>(level->MapDestinations.size())) return nullptr;
    return level->MapDestinations[static_cast<size_t>(i)].Get();
}

}  // namespace

StopFinder::Bearing StopFinder::Look(const engine::Vector3& eye, const engine::Vector3& forward,
                                     const engine::Vector3& up, float verticalFov, float aspect,
                                     const engine::Vector3& point) {
    using engine::Vector3;
    const Vector3 f = forward.Normalized();
    const Vector3 r = Vector3::Cross(up, f).Normalized();
    const Vector3 u = Vector3::Cross(f, r);
    const Vector3 d = point - eye;
    const float z = Vector3::Dot(d, f), x = Vector3::Dot(d, r), y = Vector3::Dot(d, u);
    Bearing b;
    const float tanV = std::tan(verticalFov * 0.5f * kPi / 180);
    b.inView = z > 0.1f && std::fabs(y) <= z * tanV && std::fabs(x) <= z * tanV * aspect;
    b.heading = std::atan2(x, z) * 180 / kPi;
    return b;
}

namespace {

// What the label shows, as one number: tens of metres below a kilometre, else tenths of a
// kilometre past the largest count of tens a label in metres can have.
int64_t LabelValue(float metres) {
    if (!(metres >= 0)) metres = 0;
    if (metres >= 1000) return (int64_t{1} << 40) + static_cast<int>(std::lround(metres / 100));
    // Tens of metres: a number that ticks every frame is hard to read.
    return static_cast<int>(std::lround(metres / 10));
}

std::string LabelOf(int64_t value) {
    if (value >= (int64_t{1} << 40)) {
        const int tenths = static_cast<int>(value - (int64_t{1} << 40));
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " km";
    }
    return std::to_string(static_cast<int>(value) * 10) + " m";
}

}  // namespace

std::string StopFinder::DistanceLabel(float metres) { return LabelOf(LabelValue(metres)); }

void StopFinder::LateUpdate() {
    engine::SceneObject* stop = CurrentStop();
    Gameplay* bus = Gameplay::Instance();
    const engine::Camera* cam = bus ? ViewCamera(*bus) : nullptr;
    bool show = false;
    if (stop && cam && stop->Shown()) {
        const engine::SceneObject* eye = cam->Owner();
        const Bearing b = Look(eye->Position(), eye->Forward(), {0, 1, 0}, cam->fieldOfView,
                               kAspect, stop->Position());
        show = !b.inView;
        heading_ = b.heading;
        if (engine::Text* text = DistanceText.Get()) {
            // The text is made again only when the value it shows changes.
            const int64_t value =
                LabelValue(engine::Vector3::Distance(bus->Owner()->Position(), stop->Position()));
            if (text != labelFor_ || value != labelValue_) {
                text->text = LabelOf(value);
                labelFor_ = text;
                labelValue_ = value;
            }
        }
    }
    if (Pointer && Pointer->ActiveSelf() != show) Pointer->SetActive(show);
}

bool StopFinder::DrawPicture(engine::VectorPicture& out) const {
    if (!Pointer || !Pointer->ActiveSelf()) return false;
    out.background = {0.05f, 0.06f, 0.09f, 0.6f};
    out.markers.push_back(
        {{0.14f, 0.5f}, heading_, 0.2f, engine::VectorPicture::Shape::Arrow, {1, 0.85f, 0.2f, 1}});
    return true;
}
