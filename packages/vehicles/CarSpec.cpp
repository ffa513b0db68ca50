/*
 * Fills in the specs of the known vehicles, picks one by name and reads torque off a spec's curve.
 * Each builder starts from the struct's defaults or from the saloon and overwrites only what
 * differs, so a changed default or saloon value reaches every vehicle that does not set its own.
 */
#include "packages/vehicles/CarSpec.h"

namespace packages {

CarSpec CarSpec::hatchback() {
    return CarSpec{};
}

CarSpec CarSpec::saloon() {
    CarSpec s;
    s.mass = 1400.0f;
    s.chassisHalfExtents = {0.9f, 0.52f, 2.35f};
    s.wheelPositions = {glm::vec3{-0.8f, -0.25f, 1.45f}, glm::vec3{0.8f, -0.25f, 1.45f},
                        glm::vec3{-0.8f, -0.25f, -1.4f}, glm::vec3{0.8f, -0.25f, -1.4f}};
    s.wheelRadius = 0.33f;
    // Drive goes to wheels 2 and 3; the taxi and the police car inherit this.
    s.frontDrive = false;
    s.torqueCurve = {{800, 160}, {2000, 210}, {4000, 230}, {5500, 215}, {6300, 180}};
    // The curve's last point sits at this value: Drivetrain never lets the revs past the redline,
    // so points beyond it would go unread.
    s.redlineRpm = 6300.0f;
    s.upshiftRpm = 5600.0f;
    s.finalDrive = 3.7f;
    s.brakeForce = 11500.0f;
    s.handbrakeForce = 7500.0f;
    s.topSpeed = 200.0f;
    s.dragArea = 0.62f;
    return s;
}

CarSpec CarSpec::van() {
    CarSpec s;
    s.mass = 2000.0f;
    s.chassisHalfExtents = {1.0f, 0.95f, 2.5f};
    // Tall: the weight sits low in the floor, and the springs are stiffer for the load.
    s.centreOfMassOffset = {0.0f, -0.55f, 0.2f};
    s.wheelPositions = {glm::vec3{-0.85f, -0.3f, 1.7f}, glm::vec3{0.85f, -0.3f, 1.7f},
                        glm::vec3{-0.85f, -0.3f, -1.5f}, glm::vec3{0.85f, -0.3f, -1.5f}};
    s.wheelRadius = 0.35f;
    s.suspensionStiffness = 35.0f;
    s.dampingCompression = 3.4f;
    s.dampingRelaxation = 4.6f;
    s.frontGrip = 1.15f;
    s.rearGrip = 1.2f;
    s.rollInfluence = 0.05f;
    s.torqueCurve = {{800, 220}, {1800, 290}, {3000, 300}, {4200, 260}, {4800, 220}};
    s.redlineRpm = 4800.0f;
    s.upshiftRpm = 4300.0f;
    // Must stay below the revs left after an upshift: 4300 in first becomes 4300 * 2.2 / 3.8,
    // about 2490, in second. The default 2600 would send the box straight back down.
    s.downshiftRpm = 2000.0f;
    s.gearRatios = {3.8f, 2.2f, 1.45f, 1.05f, 0.82f};
    s.finalDrive = 3.9f;
    s.engineBrakeForce = 1500.0f;
    s.brakeForce = 15000.0f;
    s.handbrakeForce = 9000.0f;
    s.topSpeed = 145.0f;
    s.dragArea = 1.1f;
    s.maxSteerAngle = 33.0f;
    return s;
}

CarSpec CarSpec::taxi() {
    CarSpec s = saloon();
    s.mass = 1450.0f;
    s.torqueCurve = {{800, 150}, {2000, 190}, {4000, 205}, {5500, 190}, {6200, 160}};
    // The saloon's 5600 upshift still applies; it must stay under the redline, where the drive is
    // cut.
    s.redlineRpm = 6200.0f;
    s.topSpeed = 185.0f;
    return s;
}

CarSpec CarSpec::police() {
    CarSpec s = saloon();
    s.mass = 1500.0f;
    s.torqueCurve = {{800, 200}, {2000, 280}, {4000, 320}, {5500, 300}, {6500, 250}};
    s.redlineRpm = 6500.0f;
    s.upshiftRpm = 6000.0f;
    s.finalDrive = 3.5f;
    s.frontGrip = 1.35f;
    s.rearGrip = 1.4f;
    s.brakeForce = 13000.0f;
    s.topSpeed = 220.0f;
    return s;
}

CarSpec CarSpec::motorbike() {
    CarSpec s;
    s.mass = 240.0f;
    s.chassisHalfExtents = {0.22f, 0.42f, 0.95f};
    // The box stands clear of the road, so the weight sits low in it: about where the engine is.
    s.centreOfMassOffset = {0.0f, -0.29f, 0.0f};
    s.wheelPositions = {glm::vec3{0.0f, -0.35f, 0.72f}, glm::vec3{0.0f, -0.35f, 0.72f},
                        glm::vec3{0.0f, -0.35f, -0.72f}, glm::vec3{0.0f, -0.35f, -0.72f}};
    s.wheelRadius = 0.32f;
    s.suspensionRestLength = 0.25f;
    s.suspensionTravel = 0.15f;
    // Two wheels carry what four carry on a car: stiffer, or the springs would sit on their stops.
    s.suspensionStiffness = 60.0f;
    s.dampingCompression = 5.5f;
    s.dampingRelaxation = 7.0f;
    s.frontGrip = 1.3f;
    s.rearGrip = 1.3f;
    s.rollInfluence = 0.0f;
    s.frontDrive = false;
    s.torqueCurve = {{1200, 40}, {4000, 52}, {7000, 58}, {8500, 54}, {9500, 45}};
    s.idleRpm = 1200.0f;
    s.redlineRpm = 9500.0f;
    s.upshiftRpm = 8500.0f;
    s.downshiftRpm = 4200.0f;
    s.shiftTime = 0.15f;
    s.gearRatios = {2.8f, 1.95f, 1.5f, 1.22f, 1.0f};
    s.reverseRatio = 2.8f; // pushed backwards by the rider's feet, slowly
    s.finalDrive = 6.4f;
    s.engineBrakeForce = 350.0f;
    s.brakeForce = 3800.0f;
    s.handbrakeForce = 1500.0f;
    s.topSpeed = 160.0f;
    // Drivetrain fades the drive over the last 4 km/h below this, so the push already weakens
    // above 2 km/h and is half at 4.
    s.reverseTopSpeed = 6.0f;
    s.dragArea = 0.45f;
    s.maxSteerAngle = 30.0f;
    s.highSpeedSteerAngle = 3.0f;
    s.steerReduceSpeed = 110.0f;
    return s;
}

CarSpec CarSpec::named(std::string_view name) {
    if (name == "saloon") return saloon();
    if (name == "van") return van();
    if (name == "taxi") return taxi();
    if (name == "police") return police();
    if (name == "motorbike") return motorbike();
    // Names match exactly, case included, so a misspelt one quietly becomes a hatchback.
    return hatchback();
}

float CarSpec::torqueAt(float rpm) const {
    // No curve means no torque, and so no drive.
    if (torqueCurve.empty()) return 0.0f;
    if (rpm <= torqueCurve.front().x) return torqueCurve.front().y;
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const glm::vec2 a = torqueCurve[i - 1], b = torqueCurve[i];
        // The first segment ending at or above rpm holds it, which needs the points in rising rpm.
        // On the default curve 3000 falls between 2000 and 4000: 140 + 10 * 1000 / 2000 = 145.
        if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
    }
    return torqueCurve.back().y;
}

} // namespace packages
