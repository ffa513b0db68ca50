/*
 * Holds the measurements of every vehicle style and answers questions about the body's outline.
 * Small builders start from the struct's defaults and overwrite what differs; the results sit in
 * one table built on the first lookup and shared read-only after that. Outline lines run front to
 * rear, and the interpolation that reads them depends on that order.
 */
#include "content/vehicles/VehicleShape.h"

#include <algorithm>
#include <cmath>

namespace content::vehicles {
namespace {

VehicleShape hatchback() {
    VehicleShape s;
    s.top = {{2.02f, 0.62f}, {1.95f, 0.76f},  {1.40f, 0.86f},
             {0.78f, 0.95f}, {-1.80f, 0.95f}, {-1.90f, 0.88f}};
    s.bottom = {{2.02f, 0.30f}, {1.95f, 0.22f}, {-1.80f, 0.22f}, {-1.90f, 0.32f}};
    s.halfWidth = {{2.02f, 0.76f}, {1.95f, 0.81f}, {1.40f, 0.85f}, {-1.80f, 0.84f}, {-1.90f, 0.80f}};
    s.wheelRadius = 0.30f;
    s.wheelWidth = 0.19f;
    s.track = 1.46f;
    s.frontAxle = 1.22f;
    s.rearAxle = -1.22f;
    s.waist = 0.95f;
    s.roof = 1.47f;
    s.screenFoot = 0.78f;
    s.screenHead = -0.05f;
    s.roofRear = -1.55f;
    s.rearFoot = -1.80f;
    s.waistHalfWidth = 0.76f;
    s.roofHalfWidth = 0.64f;
    s.doorFront = 0.72f;
    s.doorRear = -0.50f;
    s.mass = 1100.0f;
    return s;
}

// The taxi and the police car are made from this shape too, so a change here moves all three.
VehicleShape saloon() {
    VehicleShape s;
    s.top = {{2.30f, 0.64f},  {2.22f, 0.78f},  {1.50f, 0.90f}, {0.70f, 0.98f},
             {-1.62f, 0.98f}, {-2.28f, 0.96f}, {-2.36f, 0.88f}};
    s.bottom = {{2.30f, 0.30f}, {2.22f, 0.22f}, {-2.28f, 0.22f}, {-2.36f, 0.34f}};
    s.halfWidth = {{2.30f, 0.80f}, {2.22f, 0.85f}, {1.50f, 0.89f}, {-1.62f, 0.89f}, {-2.36f, 0.84f}};
    s.wheelRadius = 0.32f;
    s.wheelWidth = 0.21f;
    s.track = 1.54f;
    s.frontAxle = 1.35f;
    s.rearAxle = -1.35f;
    s.waist = 0.98f;
    s.roof = 1.44f;
    s.screenFoot = 0.70f;
    s.screenHead = -0.05f;
    s.roofRear = -0.95f;
    s.rearFoot = -1.62f;
    s.waistHalfWidth = 0.80f;
    s.roofHalfWidth = 0.66f;
    s.doorFront = 0.62f;
    s.doorRear = -0.45f;
    s.mass = 1400.0f;
    return s;
}

VehicleShape van() {
    VehicleShape s;
    s.top = {{2.45f, 0.72f}, {2.36f, 0.88f}, {1.95f, 1.08f}, {1.70f, 1.12f}, {-2.50f, 1.12f}};
    s.bottom = {{2.45f, 0.34f}, {2.36f, 0.26f}, {-2.40f, 0.26f}, {-2.50f, 0.32f}};
    s.halfWidth = {{2.45f, 0.90f}, {2.36f, 0.94f}, {1.95f, 0.98f}, {-2.50f, 0.98f}};
    s.chamferTop = 0.06f;
    s.wheelRadius = 0.34f;
    s.wheelWidth = 0.22f;
    s.track = 1.64f;
    s.frontAxle = 1.55f;
    s.rearAxle = -1.45f;
    s.spokes = 4;
    s.waist = 1.12f;
    s.roof = 2.05f;
    s.screenFoot = 1.70f;
    s.screenHead = 1.05f;
    // Roof edge and rear window foot share the z of the body's last key, so the back stands
    // upright.
    s.roofRear = -2.50f;
    s.rearFoot = -2.50f;
    s.waistHalfWidth = 0.92f;
    s.roofHalfWidth = 0.88f;
    s.rearSideGlass = false;
    s.rearGlass = false;
    s.doorFront = 1.10f;
    s.doorRear = 0.15f;
    s.mass = 2000.0f;
    return s;
}

VehicleShape motorbike() {
    VehicleShape s;
    // Only its outline counts for a bike: the frame, tank and seat are built part by part.
    s.top = {{1.05f, 1.12f}, {-1.00f, 0.92f}};
    s.bottom = {{1.05f, 0.0f}, {-1.00f, 0.0f}};
    s.halfWidth = {{1.05f, 0.36f}, {-1.00f, 0.36f}};
    s.wheelRadius = 0.30f;
    s.wheelWidth = 0.11f;
    // Zero is what marks a bike: any other value would have it measured as a four-wheeled car.
    s.track = 0.0f;
    s.frontAxle = 0.72f;
    s.rearAxle = -0.70f;
    s.spokes = 6;
    s.mass = 200.0f;
    return s;
}

} // namespace

float VehicleShape::at(const std::vector<Key>& line, float z) {
    if (line.empty()) return 0.0f;
    // Front to rear, so z falls along the line.
    if (z >= line.front().z) return line.front().v;
    // The first key at or behind `z` closes the span. On the hatchback's top line, z = 1.675 lies
    // halfway from 1.95 to 1.40, so t = 0.5 and the height is 0.81.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Key &a = line[i], &b = line[i + 1];
        if (z >= b.z) {
            const float t = a.z == b.z ? 0.0f : (a.z - z) / (a.z - b.z);
            return a.v + (b.v - a.v) * t;
        }
    }
    // Behind the last key the line holds its end value, as it does ahead of the first.
    return line.back().v;
}

float VehicleShape::bottomAt(float z) const {
    float y = at(bottom, z);
    const float r = archRadius();
    for (float axle : {frontAxle, rearAxle}) {
        const float d = z - axle;
        // Each arch is a circle round the hub, and the higher of sill and arch wins. Over the
        // hatchback's axle that is 0.30 + 0.36 = 0.66 against a sill of 0.22.
        if (std::abs(d) <= r) y = std::max(y, wheelRadius + std::sqrt(std::max(0.0f, r * r - d * d)));
    }
    return y;
}

// Walks up the fork from the front hub. With a 0.30 wheel, the axle at 0.72 and the default fork,
// the head lands near y = 0.94, z = 0.44.
glm::vec3 VehicleShape::forkHead() const {
    const float rake = forkRake * 3.14159265f / 180.0f;
    return {0.0f, wheelRadius + forkLength * std::cos(rake), frontAxle - forkLength * std::sin(rake)};
}

const VehicleShape& VehicleShape::of(VehicleStyle style) {
    // Indexed by the style's integer value, so the entries must stay in the enum's order.
    static const VehicleShape shapes[kVehicleStyleCount] = {
        hatchback(),
        saloon(),
        van(),
        saloon(), // the taxi
        [] {
            VehicleShape s = saloon();
            s.stripeLow = 0.52f;
            s.stripeHigh = 0.70f;
            s.mass = 1550.0f;
            return s;
        }(),
        motorbike(),
    };
    return shapes[static_cast<int>(style)];
}

} // namespace content::vehicles
