#include "game/vehicles/ChasePolice.h"

#include "engine/core/Debug.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/streets/TrafficLights.h"
#include "packages/vehicles/TrafficManager.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace game {

namespace {
// How far from the areas its navigator plans over a target may stand and still be driven after, in metres.
constexpr float kReachOffRoad = 60.0f;
// Closer than this to the navigator's destination, a target has not moved from it, in metres.
constexpr float kSameDestination = 0.05f;
// How often the lane route to the target is planned again, in seconds: the target moves on.
constexpr float kReplanEvery = 0.5f;
// Farther than this from every lane centre line going its way, the car is off the lanes, in metres.
constexpr float kOffLanes = 6.0f;
// Slower than this (km/h) with the throttle open, the car is held by something.
constexpr float kPinnedSpeed = 2.0f;
// A back-up that has not made its distance by then (wedged behind too) gives up, in seconds.
constexpr float kBackUpLongest = 3.0f;
constexpr std::array<ChasePolice::Ray, 6> kRays = {ChasePolice::Ray::WideRight,  ChasePolice::Ray::WideLeft,
                                                   ChasePolice::Ray::TightRight, ChasePolice::Ray::TightLeft,
                                                   ChasePolice::Ray::SideRight,  ChasePolice::Ray::SideLeft};

struct OnLane {
    float distance = 0.0f; // along the lane
    float offset = std::numeric_limits<float>::infinity();
};

OnLane project(const std::vector<glm::vec3>& points, const glm::vec3& p) {
    OnLane best;
    float run = 0.0f;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec2 a(points[i].x, points[i].z), b(points[i + 1].x, points[i + 1].z), q(p.x, p.z);
        const glm::vec2 ab = b - a;
        const float len = glm::length(ab);
        const float t = len > 1e-4f ? std::clamp(glm::dot(q - a, ab) / (len * len), 0.0f, 1.0f) : 0.0f;
        const float off = glm::length(q - (a + ab * t));
        if (off < best.offset) best = {run + t * len, off};
        run += len;
    }
    return best;
}
} // namespace

float ChasePolice::rayAngle(Ray ray) {
    switch (ray) {
    case Ray::WideRight:
        return 25.0f;
    case Ray::WideLeft:
        return -25.0f;
    case Ray::TightRight:
        return 7.0f;
    case Ray::TightLeft:
        return -7.0f;
    case Ray::SideRight:
        return 90.0f;
    case Ray::SideLeft:
        return -90.0f;
    }
    return 0.0f;
}

float ChasePolice::contribution(Ray ray, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ray) {
    case Ray::WideRight:
        return -0.5f + 0.5f * t;
    case Ray::WideLeft:
        return 0.5f - 0.5f * t;
    case Ray::TightRight:
    case Ray::SideRight:
        return t - 1.0f;
    case Ray::TightLeft:
    case Ray::SideLeft:
        return 1.0f - t;
    }
    return 0.0f;
}

int ChasePolice::rayLength(Ray ray) const {
    switch (ray) {
    case Ray::WideRight:
    case Ray::WideLeft:
        return wideRayLength;
    case Ray::TightRight:
    case Ray::TightLeft:
        return tightRayLength;
    case Ray::SideRight:
    case Ray::SideLeft:
        return sideRayLength;
    }
    return 0;
}

bool ChasePolice::frontLeftWheelLocal(glm::vec3& local) const {
    const packages::CarController* car = carController.get();
    const engine::Transform* wheel = car ? car->frontLeftWheel() : nullptr;
    if (!wheel) return false;
    local = transform().inverseTransformPoint(wheel->position());
    return true;
}

glm::vec3 ChasePolice::rayOrigin() const {
    const glm::vec3 car = transform().localPosition();
    const packages::CarController* controller = carController.get();
    const engine::Transform* wheel = controller ? controller->frontLeftWheel() : nullptr;
    return {car.x, wheel ? wheel->position().y : transform().position().y, car.z};
}

void ChasePolice::Awake() {
    carController = gameObject().getComponent<packages::CarController>();
    engine::GameObject* holder = engine::GameObject::create("Navigator", &transform());
    holder->transform().setLocalPosition(glm::vec3(0.0f));
    // The agent joins the crowd where its object stands when it wakes. Made at the car's root it would
    // stand in the middle of the body, often more than the crowd's reach above the mesh of a road (a car
    // on a hump, one still dropping onto its wheels, one made before it was put in place): it waits,
    // asleep, until it is at the front axle with the mesh of its areas under it.
    holder->setActive(false);
    auto* agent = holder->addComponent<engine::NavMeshAgent>();
    agent->setRadius(1.0f);
    agent->setSpeed(1.0f);
    agent->setAngularSpeed(1000.0f);
    agent->setHeight(1.0f);
    agent->setAvoidancePriority(50);
    agent->setAreaMask(navigatorAreas);
    // The agent only plans: the car is where it is, and every frame puts the agent back at the front
    // axle. Left to itself the agent would also turn its object after its own walk.
    agent->setUpdateRotation(false);
    navigator = agent;
    navigatorObject = holder;
}

void ChasePolice::Start() {
    if (network) return;
    packages::TrafficManager* traffic = packages::TrafficManager::manager.get();
    if (const packages::TrafficLights* lights = traffic ? traffic->trafficLights() : nullptr)
        network = lights->network;
}

bool ChasePolice::laneAim(glm::vec3& aim) {
    if (!network || network->lanes.size() == 0 || !targetChase) return false;
    const packages::LaneGraph& lanes = network->lanes;
    const glm::vec3 at = transform().position();
    replanIn_ -= engine::Time::deltaTime();
    if (replanIn_ <= 0.0f || route_.empty()) {
        replanIn_ = kReplanEvery;
        route_.clear();
        routeAt_ = 0;
        glm::vec3 ahead = transform().forward();
        ahead.y = 0.0f;
        const packages::LanePoint from = lanes.nearestFacing(at, ahead, 0.3f);
        const packages::LanePoint to = lanes.nearest(targetChase->position());
        if (from.valid() && to.valid() && from.offset < kOffLanes) {
            route_ = lanes.route(from, to);
            goal_ = to;
        }
    }
    if (route_.empty()) return false;
    // The car moves on between plans: it is on the lane it was on or one of the next few.
    OnLane best;
    std::size_t on = routeAt_;
    for (std::size_t k = routeAt_; k < std::min(routeAt_ + 3, route_.size()); ++k) {
        const OnLane p = project(lanes.lane(route_[k]).points, at);
        if (p.offset < best.offset) {
            best = p;
            on = k;
        }
    }
    if (best.offset > kOffLanes) {
        route_.clear();
        return false;
    }
    routeAt_ = on;
    const float speed = carController ? carController->speed / 3.6f : 0.0f;
    float left = std::clamp(6.0f + 0.6f * speed, 6.0f, 18.0f);
    float d = best.distance;
    for (std::size_t k = routeAt_; k < route_.size(); ++k) {
        const int lane = route_[k];
        const float end = k + 1 == route_.size() ? goal_.distance : lanes.lane(lane).length;
        if (d + left <= end) {
            aim = lanes.pointAt(lane, d + left).point;
            return true;
        }
        left -= std::max(end - d, 0.0f);
        d = 0.0f;
    }
    // The last stretch, where the target may stand off the lanes: the navigator's.
    return false;
}

bool ChasePolice::unstick() {
    packages::CarController* car = carController.get();
    if (!car) return false;
    packages::BackOff::Params params;
    params.after = unstickAfter;
    params.distance = backUpDistance;
    params.pinnedSpeed = kPinnedSpeed / 3.6f;
    params.longest = kBackUpLongest;
    const float dt = engine::Time::deltaTime();
    const glm::vec3 at = transform().position();
    const auto reverse = [&] {
        car->accel = -1.0f;
        car->steer = backOff_.steer();
        car->brake = false;
    };
    const auto shown = [&](bool backing) {
        stuckTime = backOff_.heldFor();
        backingUp = backOff_.active();
        return backing;
    };
    if (backOff_.active() && backOff_.update(params, dt, false, car->speed / 3.6f, at, 0.0f)) {
        reverse();
        return shown(true);
    }
    // Backed up, the controller is still in reverse, where its direction flag keeps the throttle shut:
    // a forward throttle puts it back into a forward gear.
    if (!car->Backward && !car->brake) {
        car->accel = std::max(gasInput, 0.3f);
        return shown(true);
    }
    // Pinned head-on with the wheels straight, it backs off away from the side the route turns to, so
    // the nose comes round towards it.
    const bool pushing = car->accel > 0.0f && !car->brake;
    const float side = std::abs(car->steer) > 0.1f ? car->steer : steerInput;
    if (!backOff_.update(params, dt, pushing, car->speed / 3.6f, at, side)) return shown(false);
    reverse();
    return shown(true);
}

void ChasePolice::Update() {
    glm::vec3 wheel;
    engine::GameObject* holder = navigatorObject.get();
    if (!holder || !frontLeftWheelLocal(wheel)) return;
    holder->transform().setLocalPosition({0.0f, wheel.y, wheel.z});
    wakeNavigator();
}

void ChasePolice::wakeNavigator() {
    engine::GameObject* holder = navigatorObject.get();
    engine::NavMeshAgent* agent = navigator.get();
    if (!holder || !agent || holder->activeSelf()) return;
    agent->setAreaMask(navigatorAreas); // the template's choice, made after the agent was
    // Within the reach the crowd places an agent with (a metre across, two up and down).
    const glm::vec3 at = holder->transform().position();
    const auto under = engine::NavMesh::current().samplePosition(at, 2.0f, navigatorAreas);
    if (under && std::abs(under->position.x - at.x) < 1.0f && std::abs(under->position.z - at.z) < 1.0f &&
        std::abs(under->position.y - at.y) < 2.0f)
        holder->setActive(true);
}

void ChasePolice::FixedUpdate() {
    Navigation();
    if (!enabled()) return;
    FixedRaycasts();
    FeedRCC();
    unstick();
}

void ChasePolice::Navigation() {
    // ChasePlayer without a target has nothing to drive after, and nor has FollowWaypoints: both stop.
    if (!targetChase) {
        engine::Debug::logError("Target Chase Couldn't Found!");
        setEnabled(false);
        return;
    }
    wakeNavigator();
    packages::CarController* car = carController.get();
    engine::NavMeshAgent* agent = navigator.get();

    glm::vec3 desired = agent ? agent->desiredVelocity() : glm::vec3(0.0f);
    // In the city the route is the lanes': the navigator's corners cut every turn along the kerb.
    if (glm::vec3 aim; laneAim(aim)) {
        const glm::vec3 way(aim.x - transform().position().x, 0.0f, aim.z - transform().position().z);
        if (glm::length(way) > 1e-3f) desired = glm::normalize(way);
    }
    const glm::vec3 local = transform().inverseTransformDirection(desired);
    const float s = std::clamp(local.x * 1.5f, -1.0f, 1.0f);

    if (agent && agent->isOnNavMesh()) {
        const glm::vec3 target = targetChase->position();
        // Asked again for the destination it already has, the crowd would throw its path away and plan
        // anew every step; one that has not moved is kept.
        // (The mesh lies a little above or below the ground the target stands on.)
        const glm::vec3 gap = agent->destination() - target;
        const bool already = glm::length(glm::vec2(gap.x, gap.z)) < kSameDestination &&
                             std::abs(gap.y) < agent->height() && (agent->hasPath() || agent->pathPending());
        // A target off the areas the car may drive (a player on a square or in the park) is chased to the
        // drivable point nearest to it.
        if (!already && !agent->setDestination(target))
            if (const auto near =
                    engine::NavMesh::current().samplePosition(target, kReachOffRoad, agent->areaMask()))
                agent->setDestination(near->position);
    }

    if (car && car->Backward)
        steerInput = ignoreWaypointNow ? rayInput : s + rayInput;
    else
        steerInput = -s - rayInput;
    steerInput = std::clamp(steerInput, -1.0f, 1.0f);

    const float speed = car ? car->speed : 0.0f;
    if (inBrakeZone) {
        // A zone without a positive speed is one to stand still in.
        const float share = maximumSpeedInBrakeZone > 0.0f ? speed / maximumSpeedInBrakeZone : 1.0f;
        gasInput = 1.0f - std::clamp(share, 0.0f, 1.0f);
    } else {
        brakeInput = speed >= 25.0f;
        gasInput = 0.03f;
    }
}

void ChasePolice::FixedRaycasts() {
    const glm::vec3 origin = rayOrigin();
    const engine::Transform& own = transform().root();
    bool hit = false;
    float sum = 0.0f;
    for (Ray ray : kRays) {
        const float length = static_cast<float>(rayLength(ray));
        if (length <= 0.0f) continue;
        const float a = glm::radians(rayAngle(ray));
        const glm::vec3 direction = transform().transformDirection({std::sin(a), 0.0f, std::cos(a)});
        // Triggers are left out by the query; the car's own colliders are skipped by hand, which needs
        // every hit along the ray only when the nearest is the car's.
        std::optional<engine::RaycastHit> found = engine::Physics::raycast(
            origin, direction, length, obstacleLayers, engine::QueryTriggers::Ignore);
        if (found && &found->collider->transform().root() == &own) {
            found.reset();
            for (const engine::RaycastHit& h : engine::Physics::raycastAll(
                     origin, direction, length, obstacleLayers, engine::QueryTriggers::Ignore))
                if (&h.collider->transform().root() != &own && !h.collider->isTrigger()) {
                    found = h;
                    break;
                }
        }
        if (!found) continue;
        hit = true;
        sum += contribution(ray, found->distance / length);
    }
    if (hit) {
        rayInput = sum;
        ignoreWaypointNow = std::abs(rayInput) > 0.5f;
    } else {
        rayInput = 0.0f;
        ignoreWaypointNow = false;
    }
}

void ChasePolice::FeedRCC() {
    packages::CarController* car = carController.get();
    if (!car) return;
    if (!car->Backward) {
        car->accel = 0.0f;
    } else if (limitSpeed) {
        const float share = maximumSpeed > 0.0f ? std::clamp(car->speed / maximumSpeed, 0.0f, 1.0f) : 1.0f;
        car->accel = gasInput * std::clamp(10.0f - 10.0f * share, 0.0f, 1.0f);
    } else {
        car->accel = gasInput;
    }
    if (smoothedSteer)
        car->steer = car->steer +
                     (steerInput - car->steer) * std::clamp(engine::Time::deltaTime() * 20.0f, 0.0f, 1.0f);
    else
        car->steer = steerInput;
    car->brake = brakeInput;
}

} // namespace game

using game::ChasePolice;
DT_REGISTER(ChasePolice, engine::Behaviour) {
    engine::Registry::instance().enumType<game::AIType>("AIType",
                                                        {{"FollowWaypoints", 0}, {"ChasePlayer", 1}});
    DT_FIELDS(c, targetChase, _AIType, obstacleLayers, wideRayLength, tightRayLength, sideRayLength,
              limitSpeed, maximumSpeed, smoothedSteer, ignoreWaypointNow, maximumSpeedInBrakeZone,
              inBrakeZone, carController, rayInput, steerInput, gasInput, brakeInput, navigator,
              navigatorObject, navigatorAreas, unstickAfter, backUpDistance);
    DT_READ_ONLY(c, stuckTime, backingUp);
    DT_OPS(c, Navigation, FixedRaycasts, FeedRCC);
    // Its commands reach the controller in the same physics step.
    c.executionOrder(-5);
}
