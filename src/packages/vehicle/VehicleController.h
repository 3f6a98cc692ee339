// The bus's vehicle controller: driver inputs (keyboard, gamepad, on-screen controls or held by a
// script) through the gearbox onto raycast wheels, plus lights, engine state, driving aids and
// a pose recording for replay. Needs a Rigidbody on the same object; its origin is the centre
// of mass, so the chassis collider should sit above it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "packages/vehicle/Gearbox.h"
#include "packages/vehicle/MobileControls.h"
#include "packages/vehicle/PoseRecorder.h"
#include "packages/vehicle/VehicleSpec.h"

namespace engine {
class SceneObject;
}

namespace pkg {

class RaycastVehicle;

// What the controller applied on one physics step, and where the vehicle stood before it: the
// unit of a ride recording.
struct RideStep {
    static constexpr int kNoGearChange = 99;
    DriverInput input;
    int gearRequest = kNoGearChange;  // a timed gear change started on this step
    engine::Pose pose;
};

class VehicleController : public engine::Component {
  public:
    VehicleController();
    ~VehicleController() override;

    // Scene set-up.
    bool IsPlayer = true;  // the vehicle the player's controls and the dashboard act on
    std::vector<engine::Ref<engine::SceneObject>> LeftIndicators, RightIndicators, HeadlightObjects;
    static constexpr float kBlinkPeriod = 1.0f;  // s of game time per on-off cycle

    // The enabled player vehicle (the latest one enabled), or null.
    static VehicleController* ActivePlayer();

    void SetTuning(const VehicleSpec& tuning);
    const VehicleSpec& Tuning() const { return tuning_; }

    // Inputs held for the vehicle (a script's or a test's); the player's devices are ignored
    // until ReleaseInputs().
    void HoldInputs(const DriverInput& input);
    void ReleaseInputs();
    const DriverInput& CurrentInput() const { return input_; }
    float ThrottleInput() const;  // the gas pedal now, 0..1

    // Gears.
    int Gear() const { return gearbox_.Gear(); }  // -1 reverse, 0 first forward gear, ...
    int ForwardGears() const { return gearbox_.ForwardGears(); }
    bool Neutral() const { return gearbox_.Neutral(); }
    void SetNeutral(bool neutral) { gearbox_.SetNeutral(neutral); }
    // Semi-automatic: forward gears follow the speed, direction and neutral stay the driver's.
    // Fully automatic also reverses on the brake at a standstill.
    bool SemiAutomatic() const { return semiAutomatic_; }
    void SetSemiAutomatic(bool on) { semiAutomatic_ = on; }
    // The timed gear change: no drive for its shift time, then the gear engages.
    engine::Co ChangeGear(int gear);
    // Starts a sequence of this controller by name ("ChangeGear" with the target gear).
    engine::SequenceHandle StartSequenceNamed(const std::string& name, int argument);
    bool ChangingGear() const { return changing_; }
    // A timed gear change started on the next physics step, so that a ride recording holds it.
    void RequestGear(int gear) { pendingGear_ = gear; }
    void GearUp();
    void GearDown();

    // Indicators: 0 off, 1 right, 2 left, 3 all (hazard lights); the lamps blink.
    int IndicatorMode() const { return indicator_; }
    void SetIndicatorMode(int mode);
    bool LeftLampLit() const;
    bool RightLampLit() const;
    bool Headlights() const { return headlights_; }
    void SetHeadlights(bool on);

    bool EngineRunning() const { return engineRunning_; }
    void StartEngine() { engineRunning_ = true; }
    void StopEngine() { engineRunning_ = false; }

    // Driving aids.
    bool Abs = true, Esp = true, Tcs = true, SteeringHelper = true;

    // Motion.
    float ForwardSpeed() const;   // m/s, negative backwards
    float SpeedKmh() const;       // unsigned
    float SteerAngleDeg() const;  // front wheels now, positive to the right
    int WheelsOnGround() const;

    // Recording and replay of a ride: the inputs and the placement on every physics step, for
    // up to half an hour; the replay retraces the placements.
    static constexpr size_t kMaxRecordedSteps = 50 * 60 * 30;
    void StartRecording();
    void StopRecording() { recording_ = false; }
    bool IsRecording() const { return recording_; }
    const PoseRecorder& Recording() const { return recorder_; }
    const std::vector<RideStep>& RecordedRide() const { return recordedRide_; }
    // Plays the recording back with the body kinematic; ends by itself at the last pose.
    void StartReplay();
    void StopReplay();
    bool IsReplaying() const { return replaying_; }

    // Every physics step's inputs and starting pose go to the sink while one is set.
    void SetRideSink(std::function<void(const RideStep&)> sink) { rideSink_ = std::move(sink); }
    // Drives with recorded inputs, one a step, instead of the player's or held ones; holds the
    // brake once they run out.
    void PlayInputs(std::vector<RideStep> steps);
    bool PlayingInputs() const { return playIndex_ < played_.size(); }
    size_t PlayedSteps() const { return playIndex_; }

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

  private:
    DriverInput ReadPlayerInput() const;
    bool EnsureVehicle();
    void ApplyLamps();

    VehicleSpec tuning_;
    Gearbox gearbox_;
    std::unique_ptr<RaycastVehicle> vehicle_;
    uint32_t vehicleBody_ = 0;  // the body the wheels were built on
    std::optional<DriverInput> held_;
    DriverInput input_;
    bool semiAutomatic_ = false;
    bool changing_ = false;
    uint32_t changeSerial_ = 0;  // only the latest gear change engages
    int indicator_ = 0;
    double blinkStart_ = 0;
    bool headlights_ = false;
    bool engineRunning_ = true;
    bool recording_ = false, replaying_ = false, replayWasKinematic_ = false;
    size_t replayIndex_ = 0;
    PoseRecorder recorder_;
    int pendingGear_ = RideStep::kNoGearChange;
    std::function<void(const RideStep&)> rideSink_;
    std::vector<RideStep> played_;
    std::vector<RideStep> recordedRide_;
    size_t playIndex_ = 0;
    bool playingRide_ = false;
};

}  // namespace pkg
