/*
 * Shows the player's bus speed and gear as text and as a drawn dial. Update stores the speed in
 * kmh_, and DrawPicture works from that stored value. With no active bus, the last reading stays.
 */
#include "game/play/Speedometer.h"

#include <algorithm>
#include <cmath>

#include "packages/vehicle/VehicleController.h"

namespace {
constexpr float kPi = 3.14159265f;
// The dial runs clockwise from lower left to lower right.
constexpr float kFrom = -135, kTo = 135;

engine::Vector2 OnDial(float degrees, float r) {
    const float a = degrees * kPi / 180;
    return {0.5f + r * std::sin(a), 0.5f - r * std::cos(a)};
}
}  // namespace

// Neutral wins over the gear number; gear 0 reads as "D".
std::string Speedometer::GearLetter(int gear, bool neutral) {
    if (neutral) return "N";
    return gear < 0 ? "R" : "D";
}

void Speedometer::Update() {
    pkg::VehicleController* bus = pkg::VehicleController::ActivePlayer();
    if (!bus) return;
    kmh_ = bus->SpeedKmh();
    if (SpeedText) SpeedText->text = std::to_string(static_cast<int>(std::lround(kmh_)));
    if (GearText) GearText->text = GearLetter(bus->Gear(), bus->Neutral());
}

bool Speedometer::DrawPicture(engine::VectorPicture& out) const {
    using engine::Color;
    out.background = {0, 0, 0, 0};
    const Color track{0.1f, 0.11f, 0.14f, 0.85f}, lit{0.3f, 0.85f, 1, 1}, tick{1, 1, 1, 0.8f};
    const float shown = std::clamp(kmh_ / kDialKmh, 0.0f, 1.0f);
    constexpr int kSteps = 30;
    for (int i = 0; i < kSteps; ++i) {
        const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 1) / kSteps;
        // A segment lights only when the speed reaches its far end: half the dial lights 15 of 30.
        // The small margin absorbs float rounding.
        const Color c = t1 <= shown + 1e-4f ? lit : track;
        out.lines.push_back({OnDial(kFrom + (kTo - kFrom) * t0, 0.42f),
                             OnDial(kFrom + (kTo - kFrom) * t1, 0.42f), 0.1f, c});
    }
    // A tick every 20 km/h.
    for (int k = 0; k <= 6; ++k) {
        const float d = kFrom + (kTo - kFrom) * static_cast<float>(k) / 6;
        out.lines.push_back({OnDial(d, 0.3f), OnDial(d, 0.35f), 0.025f, tick});
    }
    const float needle = kFrom + (kTo - kFrom) * shown;
    out.lines.push_back({OnDial(needle, 0.05f), OnDial(needle, 0.36f), 0.03f, {1, 0.4f, 0.2f, 1}});
    return true;
}
