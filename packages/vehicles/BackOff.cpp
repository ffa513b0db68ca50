/*
 * A two-state watch: while inactive it adds up held time, and while active it measures time and
 * distance from where the back-up began.
 */
#include "packages/vehicles/BackOff.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <cmath>

namespace packages {

bool BackOff::update(const Params& params, float dt, bool pushing, float speed, const glm::vec3& position,
                     float side) {
    if (active_) {
        time_ += dt;
        const float moved = glm::length(glm::vec2(position.x - from_.x, position.z - from_.z));
        if (moved < params.distance && time_ <= params.longest) return true;
        // Free again: the driver takes over from where the vehicle now stands.
        active_ = false;
        heldFor_ = 0.0f;
        return false;
    }
    // One step without pushing, or at pinnedSpeed or above, restarts the count, so only unbroken
    // holding triggers a back-up.
    heldFor_ = pushing && std::abs(speed) < params.pinnedSpeed ? heldFor_ + dt : 0.0f;
    if (heldFor_ < params.after) return false;
    steer_ = side < 0.0f ? 1.0f : -1.0f;
    active_ = true;
    time_ = 0.0f;
    from_ = position;
    heldFor_ = 0.0f;
    ++count_;
    return true;
}

// The count of back-ups survives a reset.
void BackOff::reset() {
    active_ = false;
    heldFor_ = 0.0f;
    time_ = 0.0f;
}

} // namespace packages
