// The vehicle side of the dashboard buttons, acting on the active player vehicle.
#pragma once

namespace pkg {

// Button kinds, numbered as the dashboard's scene set-up numbers them.
enum class DashboardKind {
    EngineStart = 0,
    Abs = 1,
    Esp = 2,
    Tcs = 3,
    Headlights = 4,
    LeftIndicator = 5,
    RightIndicator = 6,
    GearSelector = 7,
    QualityLow = 8,
    QualityMedium = 9,
    QualityHigh = 10,
    SteeringHelper = 11,
    GearUp = 12,
    GearDown = 13,
    HazardLights = 14,
    SlowMotion = 15,
    Record = 16,
    Replay = 17,
    Neutral = 18,
};

class VehicleDashboard {
  public:
    static constexpr float kSlowMotionScale = 0.3f;

    // The kind's own action; false when there is no active player vehicle to act on (the
    // quality and slow-motion kinds need none). Indicator kinds toggle their mode here.
    static bool Press(DashboardKind kind);
    // Gear selector position: 0 D (first gear), 1 N, 2 R. Semi-automatic shifting is switched
    // on; false without a vehicle.
    static bool SelectGear(int position);
    // Whether the kind is lit now (engine running, aid on, lamps, slow motion, recording...).
    static bool IsOn(DashboardKind kind);
    static bool SlowMotion();
};

}  // namespace pkg
