#include "content/vehicles/VehicleMetrics.h"

#include "content/vehicles/VehicleShape.h"

#include <algorithm>

namespace content::vehicles {
namespace {

VehicleMetrics measure(VehicleStyle style) {
    const VehicleShape& s = VehicleShape::of(style);
    VehicleMetrics m;
    m.style = style;
    m.wheelRadius = s.wheelRadius;
    m.wheelWidth = s.wheelWidth;
    m.wheelbase = s.frontAxle - s.rearAxle;
    m.track = s.track;
    m.mass = s.mass;
    m.rideHeight = 0.0f;
    const float r = s.wheelRadius, x = s.track * 0.5f;
    if (s.bike()) {
        m.wheelCount = 2;
        m.wheels = {glm::vec3(0, r, s.frontAxle), glm::vec3(0, r, s.rearAxle), glm::vec3(0.0f),
                    glm::vec3(0.0f)};
        // From just under the hubs to the top of the bars; the width of the bars. The tyres below the
        // hubs are the wheels' rays: a box down to the road would drag on it and trip on every seam.
        const float top = s.top.front().v, belly = r - 0.02f;
        m.chassisCentre = {0.0f, (belly + top) * 0.5f, (s.frontZ() + s.rearZ()) * 0.5f};
        m.chassisHalfExtents = {0.36f, (top - belly) * 0.5f, (s.frontZ() - s.rearZ()) * 0.5f};
        m.sitPoint = {0.0f, 0.86f, -0.28f};
        m.driverDoor = {-0.75f, 0.0f, -0.2f};
        return m;
    }
    m.wheels = {glm::vec3(-x, r, s.frontAxle), glm::vec3(x, r, s.frontAxle), glm::vec3(-x, r, s.rearAxle),
                glm::vec3(x, r, s.rearAxle)};
    float sill = 1e9f, widest = 0.0f;
    for (const auto& k : s.bottom)
        sill = std::min(sill, k.v);
    for (const auto& k : s.halfWidth)
        widest = std::max(widest, k.v);
    m.chassisCentre = {0.0f, (sill + s.roof) * 0.5f, (s.frontZ() + s.rearZ()) * 0.5f};
    // Bumpers stand a few centimetres proud of the body's ends.
    m.chassisHalfExtents = {widest, (s.roof - sill) * 0.5f, (s.frontZ() - s.rearZ()) * 0.5f + 0.05f};
    const float doorMid = (VehicleShape::at(s.bottom, s.doorFront) + s.waist) * 0.5f;
    const float wL = VehicleShape::at(s.halfWidth, s.doorFront);
    m.doorL = {-wL, doorMid, s.doorFront};
    m.doorR = {wL, doorMid, s.doorFront};
    // Hips a hand above the seat, a little ahead of the door's rear edge.
    m.sitPoint = {-x * 0.5f, sill + 0.32f, s.doorRear + 0.3f};
    m.driverDoor = {-(widest + 0.6f), 0.0f, (s.doorFront + s.doorRear) * 0.5f};
    return m;
}

} // namespace

const VehicleMetrics& VehicleMetrics::of(VehicleStyle style) {
    static const VehicleMetrics all[kVehicleStyleCount] = {
        measure(VehicleStyle::Hatchback), measure(VehicleStyle::Saloon), measure(VehicleStyle::Van),
        measure(VehicleStyle::Taxi),      measure(VehicleStyle::Police), measure(VehicleStyle::Motorbike)};
    return all[static_cast<int>(style)];
}

const char* VehicleMetrics::wheelName(VehicleStyle style, int i) {
    if (style == VehicleStyle::Motorbike) return i == 0 ? "WheelFront" : "WheelRear";
    static const char* const names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    return names[std::clamp(i, 0, 3)];
}

} // namespace content::vehicles
