#pragma once
// The designers' numbers of one kind of car: body, wheels, engine and gearbox. The vehicle's root is its
// centre of mass; the chassis box and the wheels are placed from it (x right, y up, z forward, metres).
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

namespace packages {

struct CarSpec {
    float mass = 1100.0f; // kg
    glm::vec3 chassisHalfExtents{0.85f, 0.5f, 1.95f};
    // Where the centre of mass sits from the chassis box's centre: low and a little forward keeps the car
    // on its wheels.
    glm::vec3 centreOfMassOffset{0.0f, -0.3f, 0.1f};
    // Wheel centres at rest, front left, front right, rear left, rear right; from the centre of mass.
    std::array<glm::vec3, 4> wheelPositions{glm::vec3{-0.75f, -0.25f, 1.25f}, glm::vec3{0.75f, -0.25f, 1.25f},
                                            glm::vec3{-0.75f, -0.25f, -1.2f},
                                            glm::vec3{0.75f, -0.25f, -1.2f}};
    float wheelRadius = 0.31f;
    float suspensionRestLength = 0.3f;
    float suspensionTravel = 0.2f;
    float suspensionStiffness = 30.0f;
    float dampingCompression = 3.0f;
    float dampingRelaxation = 4.2f;
    float frontGrip = 1.25f;
    float rearGrip = 1.3f;
    float handbrakeGrip = 0.55f; // the rear tyres' grip under the handbrake, as a share of theirs
    float rollInfluence = 0.08f;
    bool frontDrive = true;
    // Torque (N·m) against engine speed (rpm), in rising rpm; read straight between points.
    std::vector<glm::vec2> torqueCurve{{800, 110}, {2000, 140}, {4000, 150}, {5500, 140}, {6500, 115}};
    float idleRpm = 800.0f;
    float redlineRpm = 6500.0f;
    float upshiftRpm = 5800.0f;
    float downshiftRpm = 2600.0f;
    float shiftTime = 0.25f; // s without drive while the clutch is out
    std::array<float, 5> gearRatios{3.4f, 2.05f, 1.4f, 1.06f, 0.84f};
    float reverseRatio = 3.2f;
    float finalDrive = 4.1f;
    float drivetrainEfficiency = 0.88f;
    float engineBrakeForce = 900.0f; // N at the wheels in gear with the throttle shut
    float brakeForce = 9000.0f;      // N of the service brake, all wheels together
    float handbrakeForce = 6000.0f;  // N on the rear wheels
    float topSpeed = 175.0f;         // km/h forward
    float reverseTopSpeed = 30.0f;   // km/h
    float dragArea = 0.65f;          // drag coefficient times frontal area, m²
    float rollingResistance = 0.012f;
    float maxSteerAngle = 35.0f;       // degrees at a standstill
    float highSpeedSteerAngle = 7.0f;  // degrees at `steerReduceSpeed` and above
    float steerReduceSpeed = 130.0f;   // km/h
    float steerSpeed = 150.0f;         // degrees a second the wheels turn at
    float highSpeedSteerSpeed = 60.0f; // the same at `steerReduceSpeed`

    static CarSpec hatchback();
    static CarSpec saloon();
    static CarSpec van();
    static CarSpec taxi();
    static CarSpec police();
    // A motorbike with its rider: the front wheel is wheelPositions[0], the rear wheelPositions[2], both on
    // the centre line; the other two are not used.
    static CarSpec motorbike();
    // By the name a template gives ("hatchback", "saloon", "van", "taxi", "police",
    // "motorbike"); the hatchback for
    // any other.
    static CarSpec named(std::string_view name);

    // Torque at `rpm`, held flat beyond the ends of the curve.
    float torqueAt(float rpm) const;
};

} // namespace packages
