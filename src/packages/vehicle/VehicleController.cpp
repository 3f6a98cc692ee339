/*
 * Turns a driver's input into gear changes and wheel commands, once per physics step. FixedUpdate
 * takes the input from a played ride, else from held inputs, else from the player, and reports it
 * to the sink and the recording before acting on it. Gear changes run as sequences that take time,
 * and the wheels get no drive meanwhile. A replay goes round all this: it places the body from the
 * recorded poses. The wheels are tied to one physics body and are made again when that body
 * changes.
 */
#include "packages/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Sequence.h"
#include "engine/time/Time.h"
#include "packages/vehicle/RaycastVehicle.h"

namespace pkg {
namespace {

// The player controller enabled last. OnDisable clears it only if it still names the one being
// disabled.
engine::Ref<VehicleController>& Player() {
    static engine::Ref<VehicleController> player;
    return player;
}

float Key(const char* a, const char* b) {
    return engine::Input::GetKey(a) || engine::Input::GetKey(b) ? 1.0f : 0.0f;
}

}  // namespace

// Members are initialised in the order of their declaration, so tuning_ must be declared before
// gearbox_.
VehicleController::VehicleController()
    : gearbox_(tuning_.forwardGears), recorder_(kMaxRecordedSteps) {}
VehicleController::~VehicleController() = default;

VehicleController* VehicleController::ActivePlayer() { return Player().Get(); }

void VehicleController::SetTuning(const VehicleSpec& tuning) {
    // Gear and neutral are read first because the gearbox is replaced below; both are then put
    // into the new one.
    int gear = gearbox_.Gear();
    bool neutral = gearbox_.Neutral();
    tuning_ = tuning;
    gearbox_ = Gearbox(tuning.forwardGears);
    gearbox_.Engage(gear);
    gearbox_.SetNeutral(neutral);
    if (auto* rb = Owner() ? Owner()->GetComponent<engine::Rigidbody>() : nullptr)
        rb->SetMass(tuning.mass);
    if (vehicle_) vehicle_->SetTuning(tuning);
}

// Takes the place of the player's input until released; a ride being played still goes before it.
void VehicleController::HoldInputs(const DriverInput& input) { held_ = input; }
void VehicleController::ReleaseInputs() { held_.reset(); }

float VehicleController::ThrottleInput() const { return std::clamp(input_.throttle, 0.0f, 1.0f); }

// Keyboard (arrows or WASD, space for the handbrake), gamepad (stick on the axes, triggers on
// "Gas" and "Brake") and the on-screen controls, whichever is pressed hardest.
DriverInput VehicleController::ReadPlayerInput() const {
    using engine::Input;
    DriverInput mobile = MobileControls::Read();
    // One axis serves both pedals: -0.4 gives 0.4 back and nothing ahead.
    float vertical = Input::GetAxis("Vertical");
    float ahead = std::max(vertical, Key("up", "w"));
    float back = std::max(-vertical, Key("down", "s"));
    // In reverse the keys and the stick point the way the bus goes: back drives, ahead brakes.
    if (semiAutomatic_ && gearbox_.Gear() < 0) std::swap(ahead, back);
    DriverInput in;
    in.throttle = std::max({ahead, Input::GetAxis("Gas"), mobile.throttle, 0.0f});
    in.brake = std::max({back, Input::GetAxis("Brake"), mobile.brake, 0.0f});
    // Steering adds its sources up instead of taking the strongest, so left and right keys
    // together cancel out.
    float steer =
        Input::GetAxis("Horizontal") + Key("right", "d") - Key("left", "a") + mobile.steer;
    in.steer = std::clamp(steer, -1.0f, 1.0f);
    in.throttle = std::min(in.throttle, 1.0f);
    in.brake = std::min(in.brake, 1.0f);
    in.handbrake = Input::GetKey("space") || mobile.handbrake;
    return in;
}

// The newest change wins. Each call takes a number, and one that wakes to find a later number ends
// without touching the gear: if 6 starts while 5 waits, only 6 engages. changing_ stays true until
// then.
engine::Co VehicleController::ChangeGear(int gear) {
    uint32_t me = ++changeSerial_;
    changing_ = true;
    co_await engine::WaitSeconds{tuning_.shiftTime};
    if (me != changeSerial_) co_return;
    gearbox_.Engage(gear);
    changing_ = false;
}

engine::SequenceHandle VehicleController::StartSequenceNamed(const std::string& name,
                                                             int argument) {
    if (name == "ChangeGear") return StartSequence(ChangeGear(argument));
    engine::Log::Warn("VehicleController: no sequence named " + name);
    return {};
}

void VehicleController::GearUp() {
    // Gears count from 0, so with six forward gears the highest is 5. The target is taken from the
    // engaged gear: two quick presses in 2 both ask for 3, and the second starts the wait again.
    if (gearbox_.Gear() < gearbox_.ForwardGears() - 1)
        StartSequence(ChangeGear(gearbox_.Gear() + 1));
}

void VehicleController::GearDown() {
    if (gearbox_.Gear() > Gearbox::kReverse) StartSequence(ChangeGear(gearbox_.Gear() - 1));
}

// 1 is right, 2 left, 3 both and 0 off. Setting the present mode again returns early, so the
// blinking does not start over.
void VehicleController::SetIndicatorMode(int mode) {
    if (mode < 0 || mode > 3 || mode == indicator_) return;
    indicator_ = mode;
    blinkStart_ = engine::Time::GameTime();
    ApplyLamps();
}

static bool BlinkOn(double start) {
    // The phase counts from the moment the mode was set, so a lamp lights at once and stays lit
    // for the first half of each period.
    double phase =
        std::fmod(engine::Time::GameTime() - start, double(VehicleController::kBlinkPeriod));
    return phase < VehicleController::kBlinkPeriod * 0.5;
}

bool VehicleController::LeftLampLit() const {
    return (indicator_ == 2 || indicator_ == 3) && BlinkOn(blinkStart_);
}
bool VehicleController::RightLampLit() const {
    return (indicator_ == 1 || indicator_ == 3) && BlinkOn(blinkStart_);
}

void VehicleController::SetHeadlights(bool on) {
    headlights_ = on;
    ApplyLamps();
}

// Update calls this each time, so an object is switched only when its state differs; empty
// references are skipped.
void VehicleController::ApplyLamps() {
    auto set = [](std::vector<engine::Ref<engine::SceneObject>>& lamps, bool on) {
        for (auto& lamp : lamps)
            if (lamp && lamp->ActiveSelf() != on) lamp->SetActive(on);
    };
    set(LeftIndicators, LeftLampLit());
    set(RightIndicators, RightLampLit());
    set(HeadlightObjects, headlights_);
}

float VehicleController::ForwardSpeed() const { return vehicle_ ? vehicle_->ForwardSpeed() : 0.0f; }
float VehicleController::SteerAngleDeg() const {
    return vehicle_ ? vehicle_->SteerAngleDeg() : 0.0f;
}
float VehicleController::SpeedKmh() const { return std::fabs(ForwardSpeed()) * 3.6f; }
int VehicleController::WheelsOnGround() const { return vehicle_ ? vehicle_->WheelsOnGround() : 0; }

// Clears the poses and the steps together, since FixedUpdate fills both from the same steps.
void VehicleController::StartRecording() {
    if (replaying_) return;
    recorder_.Clear();
    recordedRide_.clear();
    recording_ = true;
}

// Needs a recording and a body. The body is made kinematic so that the simulation does not move it
// between the recorded poses; its former setting is kept for StopReplay.
void VehicleController::StartReplay() {
    auto* rb = Owner()->GetComponent<engine::Rigidbody>();
    if (replaying_ || recorder_.Size() == 0 || !rb) return;
    recording_ = false;
    replaying_ = true;
    replayIndex_ = 0;
    replayWasKinematic_ = rb->IsKinematic();
    rb->SetKinematic(true);
}

void VehicleController::StopReplay() {
    if (!replaying_) return;
    replaying_ = false;
    if (auto* rb = Owner()->GetComponent<engine::Rigidbody>()) {
        rb->SetKinematic(replayWasKinematic_);
        // The bus goes on from its last replayed pose at rest.
        rb->SetVelocity({});
    }
}

void VehicleController::PlayInputs(std::vector<RideStep> steps) {
    played_ = std::move(steps);
    playIndex_ = 0;
    playingRide_ = true;
}

void VehicleController::OnEnable() {
    if (IsPlayer) Player() = this;
}

void VehicleController::OnDisable() {
    // Sequences stop with the object; a change cut short leaves the old gear in.
    changing_ = false;
    // A change that is still waiting now holds an old number and can no longer engage its gear.
    ++changeSerial_;
    // While the replay flag is still set, so that the body gets its kinematic setting back.
    if (replaying_) StopReplay();
    vehicle_.reset();
    vehicleBody_ = 0;
    if (Player() == this) Player().Reset();
}

void VehicleController::Start() {
    // The bus's sound sources live under this child; the play screen silences it while paused.
    if (!Owner()->FindChild("All Audio Sources"))
        engine::SceneObject::Create("All Audio Sources", Owner());
    EnsureVehicle();
}

// True when the wheels fit the present body. FixedUpdate asks on each driven step, as the body may
// not exist yet at Start or may later have another id; in that case the wheels are built afresh
// and their steering angle starts from zero.
bool VehicleController::EnsureVehicle() {
    auto* rb = Owner()->GetComponent<engine::Rigidbody>();
    if (!rb || !rb->Id()) {
        vehicle_.reset();
        return false;
    }
    if (vehicle_ && vehicleBody_ == rb->Id().value) return true;
    vehicle_.reset();
    rb->SetMass(tuning_.mass);
    vehicle_ =
        std::make_unique<RaycastVehicle>(engine::PhysicsSystem::Get().Physics(), rb->Id(), tuning_);
    vehicleBody_ = rb->Id().value;
    return true;
}

void VehicleController::FixedUpdate() {
    if (replaying_) {
        // One pose per physics step, the rate at which they were recorded; after the last one
        // normal driving resumes on the next step.
        const engine::Pose& p = recorder_.At(replayIndex_++);
        Owner()->SetPositionAndRotation(p.position, p.rotation);
        if (replayIndex_ >= recorder_.Size()) StopReplay();
        return;
    }
    if (!EnsureVehicle()) return;
    if (recording_) recorder_.Push({Owner()->Position(), Owner()->Rotation()});

    input_ = held_ ? *held_ : ReadPlayerInput();
    int gearRequest = pendingGear_;
    // Taken once, so a request acts on a single step. During a played ride it is dropped in favour
    // of the recorded one.
    pendingGear_ = RideStep::kNoGearChange;
    if (playingRide_) {
        if (playIndex_ < played_.size()) {
            input_ = played_[playIndex_].input;
            gearRequest = played_[playIndex_].gearRequest;
            ++playIndex_;
        } else {
            input_ = DriverInput{};
            input_.brake = 1;
            gearRequest = RideStep::kNoGearChange;
        }
    }
    // Built from the final input, before any gear logic. Shifts made by the automatic box are not
    // in it; playing the inputs again lets the same logic decide on them.
    const RideStep step{input_, gearRequest, {Owner()->Position(), Owner()->Rotation()}};
    // Called on every driven step, whether or not a recording runs.
    if (rideSink_) rideSink_(step);
    if (recording_) {
        recordedRide_.push_back(step);
        // The recorder has the same capacity, so recording ends before its ring drops the first
        // poses.
        if (recordedRide_.size() >= kMaxRecordedSteps) recording_ = false;
    }
    if (gearRequest != RideStep::kNoGearChange) StartSequence(ChangeGear(gearRequest));
    float throttle = std::clamp(input_.throttle, 0.0f, 1.0f);
    float brake = std::clamp(input_.brake, 0.0f, 1.0f);
    float v = vehicle_->ForwardSpeed();
    int gear = gearbox_.Gear();

    // Not during a change: asking again on each step would restart the wait, and the gear would
    // never engage.
    if (!changing_ && !gearbox_.Neutral()) {
        int want = gear;
        // Reverse is left out, as this would pick a forward gear. Semi-automatic mode shifts
        // through the forward gears here too, but enters and leaves reverse only on request.
        if (gear >= 0) want = gearbox_.AutomaticGear(v, tuning_);
        if (!semiAutomatic_) {
            // Fully automatic: the brake held at a standstill backs up, the gas drives on again.
            if (gear >= 0 && brake > 0 && throttle == 0 && v < 0.5f) want = Gearbox::kReverse;
            // Waits until the bus rolls back slower than 0.5 m/s, or 1.8 km/h, before first gear
            // is asked for.
            if (gear < 0 && throttle > 0 && brake == 0 && v > -0.5f) want = 0;
        }
        if (want != gear) StartSequence(ChangeGear(want));
    }
    // Backing up in the automatic box, the brake pedal drives and the gas pedal brakes.
    if (!semiAutomatic_ && gear < 0) std::swap(throttle, brake);

    RaycastVehicle::Command cmd;
    // Only the drive force depends on this; brakes and steering work with the engine off, in
    // neutral and during a change.
    bool drives = engineRunning_ && !changing_ && !gearbox_.Neutral();
    // Uses the throttle as it stands after the swap for backing up.
    cmd.driveForce = drives ? gearbox_.DriveForce(throttle, v, tuning_) : 0.0f;
    cmd.brake = brake;
    cmd.steer = input_.steer;
    cmd.handbrake = input_.handbrake;
    cmd.abs = Abs;
    cmd.esp = Esp;
    cmd.tcs = Tcs;
    cmd.steerHelper = SteeringHelper;
    vehicle_->SetCommand(cmd);
}

void VehicleController::Update() {
    ApplyLamps();
    // Lamps run for each vehicle, but the key counts only for the active player while nothing else
    // supplies the inputs.
    if (!IsPlayer || held_ || playingRide_ || Player() != this) return;
    using engine::Input;
    // Q and E belong to the game's indicators.
    if (Input::GetKeyDown("n")) SetNeutral(!Neutral());
}

}  // namespace pkg
