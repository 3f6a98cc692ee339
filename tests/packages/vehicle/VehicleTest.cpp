// The bus on raycast wheels: inputs, gears and the timed gear change, indicators, the three buses'
// ratings, mobile control modes, replay, and the chase camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "packages/vehicle/MobileControls.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/VehicleDashboard.h"
#include "support/PhysicsScene.h"

using namespace engine;
using namespace pkg;
using testsupport::PhysicsScene;

namespace {

// Puts a bus on a long floor, holds driver inputs for a set time and compares speed, position,
// gear, lamps or camera with what the inputs should bring about. BusScene does the shared work: it
// builds the bus, lets it settle for a second and offers timed drives and measurements. The
// on-screen controls, the dashboard and the time scale are reached through static calls, so the
// tests using them release buttons or restore values. The three specs rise in every rating, which
// the comparison between buses relies on.
const VehicleSpec kBus1 = VehicleSpec::FromRatings(0.4f, 0.3f, 0.3f, 0.3f);
const VehicleSpec kBus2 = VehicleSpec::FromRatings(0.5f, 0.4f, 0.45f, 0.5f);
const VehicleSpec kBus3 = VehicleSpec::FromRatings(0.6f, 0.5f, 0.65f, 0.7f);

// A bus standing on the floor, semi-automatic as the game drives it.
struct BusScene : PhysicsScene {
    SceneObject* bus = nullptr;
    VehicleController* car = nullptr;

    explicit BusScene(const VehicleSpec& tuning = kBus1) {
        // The on-screen controls belong to no scene, so a button still held from an earlier test
        // would otherwise drive this bus while it settles.
        MobileControls::ReleaseAll();
        floor->GetComponent<BoxCollider>()->SetSize({400, 1, 4000});  // a long straight road
        bus = SceneObject::Create("Bus");
        bus->SetPosition({0, 1.2f, 0});
        bus->AddComponent<Rigidbody>();
        auto* body = bus->AddComponent<BoxCollider>();
        body->SetSize({2.5f, 2.8f, 11});
        body->SetCenter({0, 1.6f, 0.3f});
        car = bus->AddComponent<VehicleController>();
        car->SetTuning(tuning);
        car->SetSemiAutomatic(true);
        Seconds(1);  // settle on the springs
    }
    // Mind the order: this takes throttle, steer, brake, while the input it fills goes throttle,
    // brake, steer, handbrake. The inputs stay held after it returns, so a later Seconds call goes
    // on driving or braking with them.
    void Drive(float throttle, float steer, float brake, double seconds) {
        car->HoldInputs({throttle, brake, steer, false});
        Seconds(seconds, 0.02);
    }
    // Speed reached from a standstill with full throttle.
    float TopSpeed(double seconds) {
        Drive(1, 0, 0, seconds);
        return car->ForwardSpeed();
    }
    // Distance to stop from `speed` m/s on full brake.
    float StoppingDistance(float speed) {
        car->HoldInputs({1, 0, 0, false});
        // The step limit ends the loop even if the bus never reaches the speed. The distance would
        // then be measured from a lower speed, so ask only for speeds the bus can reach.
        for (int i = 0; i < 3000 && car->ForwardSpeed() < speed; ++i) Step();
        float from = bus->Position().z;
        car->HoldInputs({0, 1, 0, false});
        // Stops counting at 0.05 m/s rather than zero, since a body on springs may keep creeping
        // slightly. Only travel along z is measured, which is the whole distance because the bus
        // runs straight.
        for (int i = 0; i < 3000 && car->ForwardSpeed() > 0.05f; ++i) Step();
        return bus->Position().z - from;
    }
};

// One row of the driving table. Its functions are plain pointers, so the lambdas in the rows can't
// capture anything; prepare gets the settled scene before any throttle, and expect sees only the
// final speed and position.
struct DriveCase {
    const char* name;
    void (*prepare)(BusScene&);
    float throttle, steer;
    // Checks on speed (m/s, signed) and the bus's position after 4 s.
    bool (*expect)(float speed, Vector3 at);
};

class BusDrives : public ::testing::TestWithParam<DriveCase> {};

TEST_P(BusDrives, AsTheInputsAndGearsSay) {
    const DriveCase& c = GetParam();
    BusScene s;
    c.prepare(s);
    s.Drive(c.throttle, c.steer, 0, 4);
    float v = s.car->ForwardSpeed();
    Vector3 at = s.bus->Position();
    EXPECT_TRUE(c.expect(v, at)) << "speed " << v << " at " << at.x << "," << at.y << "," << at.z;
    // All four wheels must still touch the floor, so a bus that reaches the right speed or side by
    // tipping or hopping fails.
    EXPECT_EQ(s.car->WheelsOnGround(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BusDrives,
    ::testing::Values(
        DriveCase{"ThrottleAccelerates", [](BusScene&) {}, 1, 0,
                  [](float v, Vector3 at) { return v > 5 && at.z > 8 && std::fabs(at.x) < 0.3f; }},
        DriveCase{"SteerRightTurnsRight", [](BusScene&) {}, 1, 1,
                  [](float v, Vector3 at) { return v > 3 && at.x > 2; }},
        DriveCase{"SteerLeftTurnsLeft", [](BusScene&) {}, 1, -1,
                  [](float v, Vector3 at) { return v > 3 && at.x < -2; }},
        DriveCase{"ReverseGearBacksUp",
                  [](BusScene& s) {
                      s.car->StartSequenceNamed("ChangeGear", -1);
                      // Half a second lets the timed change finish before the throttle goes on;
                      // the gear is engaged 0.4 s after such a change starts.
                      s.Seconds(0.5);
                  },
                  1, 0, [](float v, Vector3 at) { return v < -1 && at.z < -2; }},
        DriveCase{
            "NeutralGoesNowhere", [](BusScene& s) { s.car->SetNeutral(true); }, 1, 0,
            [](float v, Vector3 at) { return std::fabs(v) < 0.05f && std::fabs(at.z) < 0.05f; }},
        DriveCase{
            "StoppedEngineGoesNowhere", [](BusScene& s) { s.car->StopEngine(); }, 1, 0,
            [](float v, Vector3 at) { return std::fabs(v) < 0.05f && std::fabs(at.z) < 0.05f; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bus, BrakeStopsItAndHoldsIt) {
    BusScene s;
    float d = s.StoppingDistance(12);
    // The bounds are wide on purpose. With v * v / (2 * d), stopping from 12 m/s within 40 m needs
    // a mean deceleration above 1.8 m/s2, and taking more than 5 m keeps it below 14.4 m/s2.
    EXPECT_GT(d, 5);
    EXPECT_LT(d, 40);
    // The full brake from the measurement is still held here, so this also shows that braking at a
    // standstill does not push the bus backwards.
    s.Seconds(2, 0.02);
    EXPECT_NEAR(s.car->ForwardSpeed(), 0, 0.05f);
}

TEST(Bus, SemiAutomaticShiftsUpWithSpeedAndDownWhenSlowing) {
    BusScene s;
    EXPECT_EQ(s.car->Gear(), 0);
    s.Drive(1, 0, 0, 12);
    // Gears count from 0, the lowest forward one, with -1 for reverse, so 2 means at least two
    // upshifts. Braking to a stop must come back to 0 and not run on into reverse.
    EXPECT_GE(s.car->Gear(), 2);
    s.Drive(0, 0, 1, 8);
    EXPECT_EQ(s.car->Gear(), 0);
}

// The timed change: no drive while it runs, the gear engages after the shift time, and a later
// change overrides an earlier one still running.
TEST(Bus, ChangeGearSequenceTakesTheShiftTime) {
    BusScene s;
    s.car->HoldInputs({1, 0, 0, false});
    SequenceHandle h = s.car->StartSequenceNamed("ChangeGear", -1);
    EXPECT_TRUE(h);
    EXPECT_TRUE(s.car->ChangingGear());
    // The checks at 0.2 s and 0.4 s bracket the shift time: before it the old gear still shows and
    // the held throttle moves nothing, after it the new gear is in.
    s.Seconds(0.2, 0.02);
    EXPECT_EQ(s.car->Gear(), 0);
    EXPECT_NEAR(s.car->ForwardSpeed(), 0, 0.05f);
    s.Seconds(0.2, 0.02);
    EXPECT_EQ(s.car->Gear(), -1);
    EXPECT_FALSE(s.car->ChangingGear());

    s.car->StartSequenceNamed("ChangeGear", 0);
    s.Seconds(0.1, 0.02);
    s.car->StartSequenceNamed("ChangeGear", -1);
    // At this point 0.35 s have passed since the first request and 0.25 s since the second. The
    // bus was in -1 all along, so reading -1 means the 0 of the first request did not take hold.
    s.Seconds(0.25, 0.02);
    EXPECT_EQ(s.car->Gear(), -1);  // the first change's time is up, but the second one counts
    EXPECT_FALSE(s.car->StartSequenceNamed("NoSuchSequence", 1));
}

// The stronger the ratings, the faster and the shorter the stop.
TEST(Bus, TheThreeBusesFollowTheirRatings) {
    float top[3], stop[3];
    const VehicleSpec* specs[3] = {&kBus1, &kBus2, &kBus3};
    for (int i = 0; i < 3; ++i) {
        {
            BusScene a(*specs[i]);
            // The inner block ends the first scene before the second is built, so just one bus
            // exists at a time and the braking run starts afresh from standstill.
            top[i] = a.TopSpeed(60);  // about 1.2 km, well within the road's half length
        }
        BusScene b(*specs[i]);
        stop[i] = b.StoppingDistance(15);
        // Each bus must be heavier than the one before, and the first heavier than nothing, so the
        // shorter stops checked below are not simply due to a lighter bus.
        EXPECT_GT(b.car->Tuning().mass, i ? specs[i - 1]->mass : 0.0f);
    }
    EXPECT_LT(top[0], top[1]);
    EXPECT_LT(top[1], top[2]);
    EXPECT_GT(stop[0], stop[1]);
    EXPECT_GT(stop[1], stop[2]);
    EXPECT_NEAR(top[0], kBus1.topSpeed, 1.5f);
}

TEST(Bus, KinematicWhileBoardingThenDrivesOn) {
    BusScene s;
    auto* rb = s.bus->GetComponent<Rigidbody>();
    rb->SetKinematic(true);
    s.bus->SetPosition({5, 1.2f, 5});
    s.Drive(1, 0, 0, 1);
    // The position must match exactly even after a second of full throttle: while kinematic, the
    // body takes no push from wheels, springs or gravity.
    EXPECT_EQ(s.bus->Position(), (Vector3{5, 1.2f, 5}));
    rb->SetKinematic(false);
    s.Drive(1, 0, 0, 3);
    // The bus was put down at z = 5, so this asks for more than 2 m of driving once the body is
    // dynamic again.
    EXPECT_GT(s.bus->Position().z, 7);
    EXPECT_TRUE(std::isfinite(s.bus->Position().y));
}

struct IndicatorCase {
    int mode;
    bool left, right;
};

class Indicators : public ::testing::TestWithParam<IndicatorCase> {};

// Lamps of the mode light up at once, go dark for the second half of each period, and again.
TEST_P(Indicators, LampsBlinkByMode) {
    const IndicatorCase& c = GetParam();
    BusScene s;
    SceneObject* left = SceneObject::Create("Left", s.bus);
    SceneObject* right = SceneObject::Create("Right", s.bus);
    s.car->LeftIndicators = {left};
    s.car->RightIndicators = {right};
    s.car->SetIndicatorMode(c.mode);
    // The samples fall 0.1 s after each change of the lamps: at 0.1 s, at half a period plus 0.1
    // s, and at a full period plus 0.1 s. This holds as long as half a period is longer than 0.1
    // s.
    s.Seconds(0.1);
    EXPECT_EQ(left->ActiveSelf(), c.left);
    EXPECT_EQ(right->ActiveSelf(), c.right);
    s.Seconds(VehicleController::kBlinkPeriod * 0.5);
    EXPECT_FALSE(left->ActiveSelf());
    EXPECT_FALSE(right->ActiveSelf());
    s.Seconds(VehicleController::kBlinkPeriod * 0.5);
    EXPECT_EQ(left->ActiveSelf(), c.left);
    EXPECT_EQ(s.car->IndicatorMode(), c.mode);
}

// Mode 0 is off, 1 right, 2 left and 3 both sides.
INSTANTIATE_TEST_SUITE_P(Modes, Indicators,
                         ::testing::Values(IndicatorCase{0, false, false},
                                           IndicatorCase{1, false, true},
                                           IndicatorCase{2, true, false},
                                           IndicatorCase{3, true, true}));

TEST(Dashboard, IndicatorButtonsToggleAndReplaceTheMode) {
    BusScene s;
    VehicleDashboard::Press(DashboardKind::RightIndicator);
    EXPECT_EQ(s.car->IndicatorMode(), 1);
    VehicleDashboard::Press(DashboardKind::RightIndicator);
    EXPECT_EQ(s.car->IndicatorMode(), 0);
    VehicleDashboard::Press(DashboardKind::HazardLights);
    VehicleDashboard::Press(DashboardKind::LeftIndicator);
    // Left replaces the hazard lights instead of joining them, so the mode is 2 and not 3.
    EXPECT_EQ(s.car->IndicatorMode(), 2);
    // A mode outside 0 to 3 is ignored and leaves the current one in place.
    s.car->SetIndicatorMode(7);
    EXPECT_EQ(s.car->IndicatorMode(), 2);
}

TEST(Dashboard, GearSelectorAidsAndSlowMotion) {
    BusScene s;
    s.car->SetSemiAutomatic(false);
    // The selector positions are not gear numbers: 0 is drive, 1 neutral and 2 reverse, which
    // gives gear -1. Selecting also turns semi-automatic on, which is why it was switched off
    // first. Drive and reverse need the wait for the timed change, while neutral is there at once.
    EXPECT_TRUE(VehicleDashboard::SelectGear(2));
    EXPECT_TRUE(s.car->SemiAutomatic());
    s.Seconds(0.5);
    EXPECT_EQ(s.car->Gear(), -1);
    VehicleDashboard::SelectGear(1);
    EXPECT_TRUE(s.car->Neutral());
    VehicleDashboard::SelectGear(0);
    s.Seconds(0.5);
    EXPECT_FALSE(s.car->Neutral());
    EXPECT_EQ(s.car->Gear(), 0);

    VehicleDashboard::Press(DashboardKind::Abs);
    EXPECT_FALSE(s.car->Abs);
    // The start button is a toggle: the engine is already running, so this press stops it.
    VehicleDashboard::Press(DashboardKind::EngineStart);
    EXPECT_FALSE(s.car->EngineRunning());
    VehicleDashboard::Press(DashboardKind::SlowMotion);
    EXPECT_FLOAT_EQ(Time::TimeScale(), VehicleDashboard::kSlowMotionScale);
    VehicleDashboard::Press(DashboardKind::SlowMotion);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST(Dashboard, WithoutAVehicleOnlyTheGlobalKindsAct) {
    PhysicsScene s;
    EXPECT_FALSE(VehicleDashboard::Press(DashboardKind::GearUp));
    EXPECT_FALSE(VehicleDashboard::SelectGear(2));
    EXPECT_TRUE(VehicleDashboard::Press(DashboardKind::SlowMotion));
}

// Without ABS a panic stop locks the wheels and the bus slides on; with it, it still turns.
TEST(Bus, AbsKeepsSteeringWhileBraking) {
    float sideways[2];
    for (int abs = 0; abs < 2; ++abs) {
        BusScene s(kBus3);
        s.car->Abs = abs == 1;
        s.Drive(1, 0, 0, 8);
        float x0 = s.bus->Position().x;
        // Full brake and full right steering together; right is +x, so a larger difference in x
        // means the bus still answered the wheel.
        s.Drive(0, 1, 1, 1.5);
        sideways[abs] = s.bus->Position().x - x0;
    }
    EXPECT_GT(sideways[1], sideways[0]);
}

// The recording keeps the whole ride, inputs and placements, not only its last minute.
TEST(Bus, RecordThenReplayRetracesThePoses) {
    BusScene s;
    s.car->StartRecording();
    s.Drive(1, 0.5f, 0, 2);
    s.Drive(0.5f, -0.5f, 0, 70);
    // Recording stops before the inputs are cleared, so the last recorded step still holds the
    // steering of -0.5 checked below. Clearing them then keeps old throttle out of the replay.
    s.car->StopRecording();
    s.car->HoldInputs({});
    // Two drives of 2 s and 70 s at 50 frames a second give 3600 entries; two are allowed to go
    // missing at the ends.
    ASSERT_GE(s.car->Recording().Size(), 50u * 72 - 2) << "more than a minute is kept";
    ASSERT_EQ(s.car->RecordedRide().size(), s.car->Recording().Size());
    EXPECT_EQ(s.car->RecordedRide().front().input.throttle, 1.0f);
    EXPECT_EQ(s.car->RecordedRide().back().input.steer, -0.5f);
    EXPECT_EQ(s.car->RecordedRide().front().pose.position, s.car->Recording().At(0).position);
    Pose first = s.car->Recording().At(0);
    Pose last = s.car->Recording().At(s.car->Recording().Size() - 1);
    s.car->StartReplay();
    s.Step(1);
    EXPECT_EQ(s.bus->Position(), first.position);
    EXPECT_TRUE(s.bus->GetComponent<Rigidbody>()->IsKinematic());
    // The 73 s outlast the 72 s ride, so the replay ends by itself and hands the body back to
    // physics. The bus is then free for about a second, hence the half metre of tolerance.
    s.Seconds(73, 0.02);
    EXPECT_FALSE(s.car->IsReplaying());
    EXPECT_FALSE(s.bus->GetComponent<Rigidbody>()->IsKinematic());
    EXPECT_LT(Vector3::Distance(s.bus->Position(), last.position), 0.5f);
}

struct ModeCase {
    int mode;
    const char* steersWith;
};

class MobileModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MobileModes, EachModeSteersWithItsOwnControl) {
    const ModeCase& c = GetParam();
    MobileControls::ReleaseAll();
    MobileControls::SetMode(c.mode);
    // Every control is set at once, each to its own steering value, so the value read back tells
    // which one was used. The joystick's y of -1 means full brake, and in mode 3 the pressed gas
    // button must not count.
    MobileControls::SetButton(MobileButton::Right, true);
    MobileControls::SetTilt(0.25f);
    MobileControls::SetSteeringWheel(0.5f);
    MobileControls::SetJoystick({0.75f, -1});
    MobileControls::SetButton(MobileButton::Gas, true);
    DriverInput in = MobileControls::Read();
    float expected = std::string(c.steersWith) == "buttons" ? 1.0f
                     : std::string(c.steersWith) == "tilt"  ? 0.25f
                     : std::string(c.steersWith) == "wheel" ? 0.5f
                                                            : 0.75f;
    EXPECT_FLOAT_EQ(in.steer, expected);
    bool joystick = c.mode == 3;
    EXPECT_FLOAT_EQ(in.throttle, joystick ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(in.brake, joystick ? 1.0f : 0.0f);
    MobileControls::ReleaseAll();
}

INSTANTIATE_TEST_SUITE_P(Modes, MobileModes,
                         ::testing::Values(ModeCase{0, "buttons"}, ModeCase{1, "tilt"},
                                           ModeCase{2, "wheel"}, ModeCase{3, "stick"}));

TEST(MobileControlsMode, HoldsAcrossScenesAndIgnoresUnknownModes) {
    MobileControls::SetMode(2);
    {
        PhysicsScene a;
        MobileControls::SetMode(5);
        MobileControls::SetMode(-1);
    }
    PhysicsScene b;
    EXPECT_EQ(MobileControls::Mode(), 2);
    // The mode outlives its scene, as shown above, so it is put back to 0 for the tests that
    // follow.
    MobileControls::SetMode(0);
}

TEST(Bus, OnScreenGasDrivesThePlayerBus) {
    BusScene s;
    MobileControls::SetMode(0);
    MobileControls::SetButton(MobileButton::Gas, true);
    // Nothing calls HoldInputs in this test, so the throttle can only come from the on-screen
    // button.
    s.Seconds(2, 0.02);
    EXPECT_FLOAT_EQ(s.car->ThrottleInput(), 1);
    EXPECT_GT(s.car->ForwardSpeed(), 2);
    MobileControls::ReleaseAll();
    s.Seconds(0.1, 0.02);
    EXPECT_FLOAT_EQ(s.car->ThrottleInput(), 0);
}

TEST(ChaseCamera, FollowsBehindAndAboveTheBus) {
    BusScene s;
    SceneObject* rig = SceneObject::Create("VehicleCamera");
    auto* cam = rig->AddComponent<VehicleCamera>();
    cam->Target = s.bus;
    cam->SetDistance(10);
    s.Drive(1, 0, 0, 5);
    // Braking brings the bus almost to rest, so the camera can catch up and the offset is close to
    // its set distance. The bus faces +z, which puts behind at -10.
    s.Drive(0, 0, 1, 3);
    Vector3 offset = rig->Position() - s.bus->Position();
    EXPECT_NEAR(offset.z, -10, 0.5f);
    EXPECT_NEAR(offset.y, cam->Height, 0.5f);
    // A forward z above 0.9 means the camera looks along the road to within about 26 degrees.
    EXPECT_GT(rig->Forward().z, 0.9f);
}

}  // namespace
