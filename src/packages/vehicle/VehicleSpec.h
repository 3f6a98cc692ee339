// How one bus drives: mass, engine, brakes, suspension and wheel layout, made from its ratings.
#pragma once

namespace pkg {

struct VehicleSpec {
    float mass = 7000;          // kg
    float topSpeed = 22;        // m/s in the highest gear, flat road
    float reverseTopSpeed = 5;  // m/s
    float driveAccel = 2.5f;    // m/s^2 at full throttle in first gear
    float brakeDecel = 6;       // m/s^2 at full brake, road grip permitting
    float handbrakeDecel = 4;   // m/s^2 from the rear wheels
    int forwardGears = 5;
    float shiftTime = 0.3f;          // s without drive while a gear change runs
    float maxSteerDeg = 35;          // front wheel angle at full lock
    float steerSpeedDeg = 120;       // how fast the wheels turn, degrees per second
    float suspensionStiffness = 30;  // per unit of chassis mass
    float suspensionDamping = 4.4f;
    float suspensionCompression = 2.3f;
    float suspensionRest = 0.45f;   // m
    float suspensionTravel = 0.3f;  // m
    float frictionSlip = 1.4f;      // tyre grip
    float rollInfluence = 0.05f;  // side grip's share in rolling the body; low keeps a bus upright
    float wheelRadius = 0.5f;
    float halfTrack = 1.05f;  // wheel centre from the middle, sideways
    float frontAxle = 3.4f;   // forward of the body origin
    float rearAxle = -2.8f;
    float axleHeight = -0.3f;         // wheel mount relative to the body origin
    float dragCoefficient = 0.9f;     // air drag force per (m/s)^2, per tonne
    float rollingResistance = 0.15f;  // m/s^2 while coasting

    // Catalogue ratings (0..1) to driving figures: power sets top speed, torque the pull,
    // brakes the stopping, suspension the springs and the grip.
    static VehicleSpec FromRatings(float power, float suspension, float torque, float brakes);
};

}  // namespace pkg
