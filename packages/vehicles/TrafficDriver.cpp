/*
 * Drives a vehicle one physics step at a time: FixedUpdate hands pose and speed to the
 * LaneFollower, which questions the world through Sense, then either unstick reverses a pinned
 * vehicle or write turns the command into controller inputs. findLanes builds the follower once,
 * from the network the traffic lights hold, and nothing is driven until it succeeds. holding_
 * remembers that the controls were taken, so letGo zeroes them a single time when the vehicle
 * stops being the traffic's.
 */
#include "packages/vehicles/TrafficDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "packages/streets/SignalPlanner.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"
#include "packages/vehicles/TrafficManager.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace packages {
namespace {

// Below this speed (m/s) a stop is held on the handbrake: a backward throttle on a car at rest would
// put it into reverse.
constexpr float kHoldSpeed = 1.0f;
// Slower than this (m/s) with the throttle asked, the vehicle is held by something.
constexpr float kPinnedSpeed = 0.3f;
// The reverse throttle it backs up on, and how long a back-up that does not make its distance (wedged
// behind too) may take, in seconds.
constexpr float kBackUpThrottle = 0.6f;
constexpr float kBackUpLongest = 3.0f;

LaneFollowerParams paramsFor(const CarSpec& spec, bool bike) {
    LaneFollowerParams p;
    p.length = spec.chassisHalfExtents.z * 2.0f;
    p.width = bike ? std::max(spec.chassisHalfExtents.x * 2.0f, 0.8f) : spec.chassisHalfExtents.x * 2.0f;
    p.wheelBase = std::max(spec.wheelPositions[0].z - spec.wheelPositions[2].z, 0.5f);
    p.maxSteerAngle = glm::radians(spec.maxSteerAngle);
    // What the drivetrain gives in the low gears and the brakes hold, with a margin: the follower's
    // plans then stay within what the vehicle can do.
    p.maxAccel = 2.5f;
    // Force over mass gives the deceleration, held to 3..9 m/s²: 9000 over a mass of 1200 gives
    // 7.5. The floor of 1 on the mass avoids dividing by zero.
    p.maxBrake = std::clamp(spec.brakeForce / std::max(spec.mass, 1.0f), 3.0f, 9.0f);
    return p;
}

// The wheels' lock (degrees) the controllers allow at `kmh`.
float lockAt(const CarSpec& spec, float kmh) {
    // Blends linearly from the full lock at rest to the high-speed lock at steerReduceSpeed and
    // beyond: with 35 and 10 degrees and 100 km/h, 50 km/h allows 22.5.
    const float high = std::clamp(kmh / std::max(spec.steerReduceSpeed, 1.0f), 0.0f, 1.0f);
    return spec.maxSteerAngle + (spec.highSpeedSteerAngle - spec.maxSteerAngle) * high;
}

float flatDistance2(const glm::vec3& a, const glm::vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

} // namespace

glm::vec3 TrafficDriver::position() const {
    return transform().position();
}

glm::vec3 TrafficDriver::forward() const {
    glm::vec3 f = transform().forward();
    f.y = 0.0f;
    const float len = std::sqrt(f.x * f.x + f.z * f.z);
    // A vehicle pointing straight up or down has no heading on the ground; +Z then stands in, so
    // the result is still of unit length.
    return len > 1e-4f ? f / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

float TrafficDriver::speed() const {
    const engine::Rigidbody* b = body_.get();
    return b ? glm::dot(b->velocity(), forward()) : 0.0f;
}

void TrafficDriver::Awake() {
    car_ = gameObject().getComponent<CarController>();
    bike_ = gameObject().getComponent<BikeController>();
    body_ = gameObject().getComponent<engine::Rigidbody>();
    const CarSpec* spec = car_ ? &car_->spec() : bike_ ? &bike_->spec() : nullptr;
    if (spec) {
        length_ = spec->chassisHalfExtents.z * 2.0f;
        width_ = spec->chassisHalfExtents.x * 2.0f;
    }
    // The factor is the largest float below 2^31, so the cast fits an int, and adding 1 keeps the
    // draw from being 0, which means no seed chosen.
    if (seed == 0) seed = static_cast<int>(engine::Random::value() * 2147483520.0f) + 1;
    // Seen by the others from the start, switched on or not: a parked or a wrecked vehicle is still
    // in the way.
    if (TrafficManager* m = TrafficManager::manager.get()) m->enlist(this);
}

void TrafficDriver::Start() {
    // Catches a manager that was not there yet at Awake. When it was, the driver enlists a second
    // time, which enlist has to tolerate.
    if (TrafficManager* m = TrafficManager::manager.get()) m->enlist(this);
    findLanes();
}

void TrafficDriver::OnDestroy() {
    if (TrafficManager* m = TrafficManager::manager.get()) m->discharge(this);
}

bool TrafficDriver::findLanes() {
    if (follower_) return true;
    if (searched_) return false;
    // Set before the outcome is known, so a scene without lanes is searched once and not on every
    // physics step.
    searched_ = true;
    TrafficManager* m = TrafficManager::manager.get();
    lights_ = m ? m->trafficLights() : engine::Engine::current().findObjectOfType<TrafficLights>();
    if (!lights_ || !lights_->network) return false;
    network_ = lights_->network;
    const CarSpec& spec = car_ ? car_->spec() : bike_ ? bike_->spec() : CarSpec{};
    // The follower keeps a reference to the network, so network_ has to own it for as long;
    // declared earlier, it is also destroyed after follower_.
    follower_.emplace(*network_, static_cast<std::uint32_t>(seed), paramsFor(spec, static_cast<bool>(bike_)));
    follower_->place(position(), forward());
    return true;
}

// Needs car_ or bike_ to be set, since the spec is read without a check; FixedUpdate sees to that.
void TrafficDriver::write(const DriveCommand& c) {
    const float ahead = speed();
    float accel = 0.0f;
    bool hold = false;
    if (c.brake > 0.02f && ahead < kHoldSpeed) {
        hold = true;
    } else {
        accel = std::clamp(c.throttle, 0.0f, 1.0f) - std::clamp(c.brake, 0.0f, 1.0f);
    }
    // The follower's steer spans its own full lock; the controller's lock shrinks with speed.
    const CarSpec& spec = car_ ? car_->spec() : bike_->spec();
    // Keeps the wheel angle the follower meant: 0.4 of a 35 degree lock is 14 degrees, which is
    // 0.7 of a lock reduced to 20. Angles beyond the reduced lock end at full steer.
    const float wanted = std::clamp(c.steer, -1.0f, 1.0f) * spec.maxSteerAngle;
    const float lock = std::max(lockAt(spec, std::abs(ahead) * 3.6f), 1.0f);
    const float steer = std::clamp(wanted / lock, -1.0f, 1.0f);
    if (CarController* car = car_.get())
        car->drive(accel, steer, hold);
    else if (BikeController* bike = bike_.get())
        bike->drive(accel, steer, hold);
}

void TrafficDriver::letGo() {
    // Without this check FixedUpdate would send zeros on every step and overwrite whoever has the
    // vehicle now.
    if (!holding_) return;
    holding_ = false;
    command_ = {};
    if (CarController* car = car_.get()) car->drive(0.0f, 0.0f, false);
    if (BikeController* bike = bike_.get()) bike->drive(0.0f, 0.0f, false);
}

void TrafficDriver::OnDisable() {
    letGo();
    backOff_.reset();
}

bool TrafficDriver::unstick() {
    BackOff::Params params;
    params.after = unstickAfter;
    params.distance = backUpDistance;
    params.pinnedSpeed = kPinnedSpeed;
    params.longest = kBackUpLongest;
    // Standing still counts as pinned only if the follower wants to move. A car waiting at a red
    // light has a stop reason and is left alone.
    const bool asked = command_.throttle > 0.05f && command_.brake <= 0.0f &&
                       follower_->state().reason == StopReason::None && follower_->state().lane >= 0;
    const float side = std::abs(command_.steer) > 0.05f ? command_.steer : 0.0f;
    if (!backOff_.update(params, engine::Time::deltaTime(), asked, speed(), position(), side)) return false;
    if (CarController* car = car_.get())
        car->drive(-kBackUpThrottle, backOff_.steer(), false);
    else if (BikeController* bike = bike_.get())
        bike->drive(-kBackUpThrottle, backOff_.steer(), false);
    return true;
}

void TrafficDriver::FixedUpdate() {
    if (vehicleStatus != VehicleStatus::AI || (!car_ && !bike_)) {
        letGo();
        return;
    }
    if (!findLanes()) return;
    // A driver that found no lane when it was placed has an empty plan, so it tries again each
    // step from where it is now.
    if (follower_->state().lane < 0 && follower_->lanes().empty()) follower_->place(position(), forward());
    command_ = follower_->update(position(), forward(), speed(), sense_);
    holding_ = true;
    // Comes after the update because unstick judges the fresh command_ and stop reason. holding_
    // is already set by then, so letGo also releases a vehicle that is backing up.
    if (unstick()) return;
    write(command_);
}

LightState TrafficDriver::Sense::lightAt(int lane) {
    const TrafficLights* lights = self_.lights_.get();
    return lights ? lights->lightAt(lane) : LightState::Green;
}

SensedObstacle TrafficDriver::Sense::vehicleAhead(const LanePath& path, float halfWidth) {
    SensedObstacle best;
    const TrafficManager* m = TrafficManager::manager.get();
    if (!m || path.count < 2) return best;
    const glm::vec3 from = path.points[0];
    const float reach = path.length() + 6.0f;
    for (const TrafficDriver* other : m->drivers()) {
        if (other == &self_) continue;
        const glm::vec3 at = other->position();
        if (flatDistance2(at, from) > reach * reach) continue;
        // Widened by half the other's width, so a body reaching into the corridor counts even when
        // its centre is outside.
        const float d = path.along(at, halfWidth + other->width() * 0.5f);
        if (d < 0.0f || d >= best.distance) continue;
        best.distance = d;
        // Only the speed along this path matters: a vehicle crossing at a right angle counts as 0,
        // an oncoming one as negative.
        best.speed = glm::dot(other->forward(), path.directionAt(d)) * other->speed();
        best.length = other->length();
    }
    return best;
}

SensedObstacle TrafficDriver::Sense::personAhead(const LanePath& path, float halfWidth) {
    SensedObstacle best;
    const TrafficManager* m = TrafficManager::manager.get();
    if (!m || path.count < 2) return best;
    const glm::vec3 from = path.points[0];
    const float reach = path.length() + 2.0f;
    auto consider = [&](const glm::vec3& at) {
        if (flatDistance2(at, from) > reach * reach) return;
        // Someone well above or below the road (a bridge, a balcony) is not in the way.
        if (std::abs(at.y - from.y) > 3.0f) return;
        const float d = path.along(at, halfWidth + 0.3f);
        if (d >= 0.0f && d < best.distance) best.distance = d;
    };
    for (const auto& person : m->spawnedHumans)
        if (const engine::GameObject* p = person.get()) consider(p->transform().position());
    // The player on foot; at the wheel the player's vehicle is among the vehicles already.
    if (const engine::Transform* player = m->player.get())
        if (player->gameObject().activeInHierarchy()) consider(player->position());
    return best;
}

// Lists the driven vehicles whose movement conflicts with `connector`, both those in the junction
// and those on a lane leading into it, nearest first. Returns how many entries of `out` were
// filled.
int TrafficDriver::Sense::junctionTraffic(int connector, JunctionVehicle* out, int capacity) {
    const TrafficManager* m = TrafficManager::manager.get();
    if (!m || !self_.network_) return 0;
    const LaneGraph& g = self_.network_->lanes;
    const int junction = g.lane(connector).junction;
    if (junction < 0) return 0;
    const glm::vec3 centre = self_.network_->junctions[static_cast<std::size_t>(junction)].centre;
    int n = 0;
    for (const TrafficDriver* other : m->drivers()) {
        if (n >= capacity) break;
        if (other == &self_ || !other->drives()) continue;
        const LaneFollower* f = other->follower();
        if (!f) continue;
        // Only those near the junction can be in it or about to come in.
        if (flatDistance2(other->position(), centre) > 60.0f * 60.0f) continue;
        const int lane = f->state().lane;
        if (lane < 0) continue;
        const Lane& l = g.lane(lane);
        if (l.junction != junction) continue;
        const float v = std::max(other->speed(), 0.0f);
        if (l.kind != LaneKind::Road) {
            // On a connector it is already inside: distance 0 and, as its lane, the one it came
            // from. Both kinds of entry thus name the incoming lane, which settles priority on
            // equal roads.
            if (SignalPlanner::movementsConflict(g, connector, lane)) out[n++] = {true, 0.0f, v, l.from};
        } else if (f->lanes().size() > 1 && SignalPlanner::movementsConflict(g, connector, f->lanes()[1])) {
            // Measured from the front bumper to the lane's end: on a 100 m lane, a 4.5 m body
            // centred at 80 m has 17.75 m left. A nose already past the end counts as 0.
            const float toEntry = l.length - f->state().laneDistance - other->length() * 0.5f;
            out[n++] = {false, std::max(toEntry, 0.0f), v, lane};
        }
    }
    std::sort(out, out + n,
              [](const JunctionVehicle& a, const JunctionVehicle& b) { return a.distance < b.distance; });
    return n;
}

} // namespace packages

using packages::TrafficDriver;
using packages::VehicleStatus;
DT_REGISTER(TrafficDriver, engine::Behaviour) {
    DT_FIELDS(c, vehicleStatus, seed, unstickAfter, backUpDistance);
    c.property("backingUp", [](TrafficDriver& d) { return d.backingUp(); });
    // Until the lanes are found there is no follower: lane then reads -1 and stopReason "None".
    c.property("lane", [](TrafficDriver& d) { return d.follower() ? d.follower()->state().lane : -1; });
    c.property("stopReason", [](TrafficDriver& d) {
        return std::string(d.follower() ? packages::stopReasonName(d.follower()->state().reason) : "None");
    });
    // Before the controllers read the commands in the same step.
    c.executionOrder(-20);
}
