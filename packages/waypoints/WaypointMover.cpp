/*
 * Steers a character towards one waypoint at a time by handing its mover a fresh move each frame.
 * Start settles the points and the character; Update then serves a pause first, and otherwise
 * steps to the next point on arrival and walks on. Heights are ignored throughout.
 */
#include "packages/waypoints/WaypointMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/character/ThirdPersonCharacter.h"

#include <glm/geometric.hpp>

namespace packages {

void WaypointMover::Start() {
    if (!character) character = gameObject().getComponent<ThirdPersonCharacter>();
    // `resolved_` keeps the offsets from being added to the origin a second time should Start run
    // again.
    if (relative && !resolved_) {
        const glm::vec3 origin = transform().position();
        for (auto& p : waypoints)
            p += origin;
    }
    resolved_ = true;
}

void WaypointMover::pause(float seconds) {
    paused = true;
    pauseLeft = seconds > 0.0f ? seconds : 0.0f;
}

void WaypointMover::resume() {
    paused = false;
    pauseLeft = 0.0f;
}

void WaypointMover::Update() {
    if (paused) {
        // Held: the body stands where it is rather than coasting on its last step.
        if (character && character->enabled()) character->Move(glm::vec3(0.0f), false, false);
        // Zero left means held without limit, until resume(). A timed pause that runs out below
        // goes on to walk in the same frame.
        if (pauseLeft <= 0.0f) return;
        pauseLeft -= engine::Time::deltaTime();
        if (pauseLeft > 0.0f) return;
        resume();
    }
    if (waypoints.empty() || !character || !character->enabled()) return;
    // `current` can be set from outside and the list may shrink, so an index out of range starts
    // again at the first point.
    if (current < 0 || current >= static_cast<int>(waypoints.size())) current = 0;
    glm::vec3 to = waypoints[static_cast<std::size_t>(current)] - transform().position();
    to.y = 0.0f;
    if (glm::length(to) <= arriveDistance) {
        current = (current + 1) % static_cast<int>(waypoints.size());
        if (current == 0) ++laps;
        to = waypoints[static_cast<std::size_t>(current)] - transform().position();
        to.y = 0.0f;
    }
    const float len = glm::length(to);
    // Scaled to `moveAmount` whatever the distance: an offset of (3, 0, 4) has length 5 and, at
    // 0.4, gives (0.24, 0, 0.32). Standing on the point gives no move instead of a division by
    // zero.
    character->Move(len > 1e-4f ? to / len * moveAmount : glm::vec3(0.0f), false, false);
}

} // namespace packages

using packages::WaypointMover;
DT_REGISTER(WaypointMover, engine::Behaviour) {
    DT_FIELDS(c, waypoints, relative, arriveDistance, moveAmount, character, current, paused, pauseLeft);
    DT_READ_ONLY(c, laps);
    DT_OPS(c, pause, resume);
    // Before the people who walk it: their own rule has the last word on the walk's "Forward".
    c.executionOrder(-10);
}
