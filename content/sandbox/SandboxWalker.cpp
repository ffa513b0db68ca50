/*
 * Moves an object round a closed loop of waypoints at constant speed, counting one step per
 * waypoint reached. Update does the moving on each unpaused frame, while errandRoutine runs beside
 * it and touches only mood and errands, so a walker on an errand keeps walking. The counters use
 * saturating arithmetic and stop at the integer limit instead of wrapping.
 */
#include "content/sandbox/SandboxWalker.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "engine/core/Time.h"

#include <glm/geometric.hpp>

namespace content {

void SandboxWalker::Awake() {
    instance = this;
    walkersAlive = engine::saturatingAdd(walkersAlive, 1);
}

void SandboxWalker::OnDestroy() {
    walkersAlive = engine::saturatingSub(walkersAlive, 1);
}

void SandboxWalker::Update() {
    if (paused || waypoints.empty()) return;
    engine::Transform& t = transform();
    // The modulo keeps the index in range even if the list was shortened since the last frame.
    const glm::vec3 target = waypoints[static_cast<std::size_t>(nextWaypoint) % waypoints.size()];
    const glm::vec3 to = target - t.position();
    const float dist = glm::length(to);
    const float stride = speed * engine::Time::deltaTime();
    // Snapping stops overshoot: at speed 2 and a 0.5 s frame the stride is 1, so a waypoint 0.8
    // away is reached exactly and the spare 0.2 dropped. It also catches a distance of zero before
    // the division below.
    if (dist <= stride) {
        t.setPosition(target);
        nextWaypoint = static_cast<int>((static_cast<std::size_t>(nextWaypoint) + 1) % waypoints.size());
        steps = engine::saturatingAdd(steps, 1);
    } else if (stride > 0) {
        t.setPosition(t.position() + to / dist * stride);
    }
    if (follow) follow->setPosition(t.position() + glm::vec3(0, 2, -4));
}

void SandboxWalker::Errand(float seconds) {
    // A new errand replaces a running one, which then never reaches its count.
    stopRoutines("Errand");
    startRoutine("Errand", errandRoutine(seconds));
}

engine::Routine SandboxWalker::errandRoutine(float seconds) {
    mood = Mood::Busy;
    co_await engine::wait(seconds);
    errands = engine::saturatingAdd(errands, 1);
    mood = Mood::Calm;
    engine::Debug::log("errand done");
}

void SandboxWalker::SayHello() {
    engine::Debug::log("hello from " + label);
}

} // namespace content

using content::SandboxWalker;
DT_REGISTER(SandboxWalker, engine::Behaviour) {
    engine::Registry::instance().enumType<SandboxWalker::Mood>("Mood",
                                                               {{"Calm", 0}, {"Busy", 1}, {"Tired", 2}});
    DT_FIELDS(c, speed);
    DT_READ_ONLY(c, steps, errands);
    DT_FIELDS(c, paused, label, mood, waypoints);
    DT_READ_ONLY(c, nextWaypoint);
    DT_FIELDS(c, follow);
    DT_STATICS(c, instance, walkersAlive);
    DT_OPS(c, Pause, Resume, AddSteps, Errand, Tire, RestLater, SayHello);
}
