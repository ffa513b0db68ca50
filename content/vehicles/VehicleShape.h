#pragma once
// The measurements a vehicle of one style is made to: the side profile of its body, its cabin, doors and
// wheels, in metres. The meshes are built from them and the metrics the physics reads come from them,
// so the two cannot drift apart. Axes as the vehicle sits: +z forward, +y up, its left at -x; the origin
// on the ground under the middle of the wheelbase.
#include "content/vehicles/VehicleLook.h"

#include <glm/vec3.hpp>

#include <vector>

namespace content::vehicles {

struct VehicleShape {
    // A point of a line drawn along the car's length: at `z`, the value `v`.
    struct Key {
        float z, v;
    };
    // The lower body, front to rear: the top of its bumpers, bonnet, waist and boot; its bottom (sills
    // and bumpers, before the wheel arches are cut); and its half width in plan.
    std::vector<Key> top, bottom, halfWidth;
    float chamferTop = 0.08f, chamferBottom = 0.05f;

    // Wheels: centres at x = +-track / 2, y = wheelRadius, z = frontAxle and rearAxle.
    float wheelRadius = 0.31f, wheelWidth = 0.2f, track = 1.5f, frontAxle = 1.2f, rearAxle = -1.2f;
    float archGap = 0.06f; // between the tyre and its arch
    int spokes = 5;

    // The cabin (its glass and pillars) standing on the waist: the windscreen's foot and head, the roof's
    // rear edge, the rear window's foot; half widths at the waist and at the roof.
    float waist = 0.95f, roof = 1.45f;
    float screenFoot = 0.8f, screenHead = 0.0f, roofRear = -1.4f, rearFoot = -1.8f;
    float waistHalfWidth = 0.8f, roofHalfWidth = 0.68f;
    bool rearSideGlass = true, rearGlass = true;

    // The front doors, hinged at their front edge; the driver sits on the left.
    float doorFront = 0.75f, doorRear = -0.4f;

    // Heights across the body's flanks where its livery changes colour (the police car's stripe).
    float stripeLow = 0.0f, stripeHigh = 0.0f;

    float mass = 1200.0f;

    // A motorbike's steering head, its fork leaning back by `forkRake` degrees down to the front axle.
    float forkRake = 24.0f, forkLength = 0.70f;
    glm::vec3 forkHead() const;

    float frontZ() const { return top.front().z; }
    float rearZ() const { return top.back().z; }
    static float at(const std::vector<Key>& line, float z);
    // The body's bottom at `z` with the wheel arches cut out of it.
    float bottomAt(float z) const;
    float archRadius() const { return wheelRadius + archGap; }
    bool bike() const { return track == 0.0f; }

    static const VehicleShape& of(VehicleStyle style);
};

} // namespace content::vehicles
