#include "game/vehicles/ChasePolice.h"

#include "engine/core/Debug.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace {
// How far from the areas its navigator plans over a target may stand and still be driven after, in metres.
constexpr float kReachOffRoad = 60.0f;
// Closer than this to the navigator's destination, a target has not moved from it, in metres.
constexpr float kSameDestination = 0.05f;
constexpr std::array<ChasePolice::Ray, 6> kRays = {ChasePolice::Ray::WideRight,  ChasePolice::Ray::WideLeft,
                                                   ChasePolice::Ray::TightRight, ChasePolice::Ray::TightLeft,
                                                   ChasePolice::Ray::SideRight,  ChasePolice::Ray::SideLeft};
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

void ChasePolice::Update() {
    glm::vec3 wheel;
    if (!navigatorObject || !frontLeftWheelLocal(wheel)) return;
    navigatorObject->transform().setLocalPosition({0.0f, wheel.y, wheel.z});
}

void ChasePolice::FixedUpdate() {
    Navigation();
    if (!enabled()) return;
    FixedRaycasts();
    FeedRCC();
}

void ChasePolice::Navigation() {
    // ChasePlayer without a target has nothing to drive after, and nor has FollowWaypoints: both stop.
    if (!targetChase) {
        engine::Debug::logError("Target Chase Couldn't Found!");
        setEnabled(false);
        return;
    }
    packages::CarController* car = carController.get();
    engine::NavMeshAgent* agent = navigator.get();

    const glm::vec3 desired = agent ? agent->desiredVelocity() : glm::vec3(0.0f);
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
              navigatorObject, navigatorAreas);
    DT_OPS(c, Navigation, FixedRaycasts, FeedRCC);
    // Its commands reach the controller in the same physics step.
    c.executionOrder(-5);
}
