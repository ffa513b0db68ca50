#pragma once
// The police driver: on a police car beside its car controller, it drives after `targetChase`, steering
// by the route a private navigation agent plans to the target and by six rays cast ahead and beside the
// car, and feeds throttle, steering and brake into the controller every physics step.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "packages/streets/StreetNetwork.h"
#include "packages/vehicles/BackOff.h"
#include "packages/vehicles/CarController.h"

#include <memory>
#include <vector>

namespace game {

enum class AIType { FollowWaypoints = 0, ChasePlayer = 1 };

class ChasePolice : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> targetChase;
    AIType _AIType = AIType::FollowWaypoints;
    int obstacleLayers = ~0;
    int wideRayLength = 20;
    int tightRayLength = 20;
    int sideRayLength = 3;
    bool limitSpeed = false;
    float maximumSpeed = 100.0f;
    bool smoothedSteer = true;
    bool ignoreWaypointNow = false;
    float maximumSpeedInBrakeZone = 0.0f;
    bool inBrakeZone = false;
    engine::Ref<packages::CarController> carController;
    float rayInput = 0.0f;
    float steerInput = 0.0f;
    float gasInput = 0.0f;
    bool brakeInput = false;
    engine::Ref<engine::NavMeshAgent> navigator;
    engine::Ref<engine::GameObject> navigatorObject;
    // The navigation areas the navigator plans over, given to it at creation: a car keeps to the
    // carriageways where the mesh also holds pavements.
    int navigatorAreas = engine::NavArea::AllAreas;
    // The city's lanes. With them the route is steered along the lane centre lines towards the target,
    // and the navigator's own path (whose corners lie on the kerb, where the pavement starts) only
    // takes over for the last stretch, where the target may stand off the road.
    std::shared_ptr<const packages::StreetNetwork> network;
    // Pinned (held to a crawl this long with the throttle open), the car backs off `backUpDistance`
    // metres on the opposite lock, then drives on.
    float unstickAfter = 1.5f;
    float backUpDistance = 4.0f;
    float stuckTime = 0.0f; // what the back-off reads, for the console
    bool backingUp = false;

    // The six rays, in the order their contributions are summed.
    enum class Ray { WideRight, WideLeft, TightRight, TightLeft, SideRight, SideLeft };
    static float rayAngle(Ray ray);
    // What a ray that hit at `t` (hit distance over its length, 0..1) adds to the obstacle steering.
    static float contribution(Ray ray, float t);
    // Where the rays start: the car's centre, at the height of its front-left wheel.
    glm::vec3 rayOrigin() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // The three parts of a physics step, in the order it runs them.
    void Navigation();
    void FixedRaycasts();
    void FeedRCC();

private:
    int rayLength(Ray ray) const;
    // The front-left wheel in the car's own frame (the wheel meshes hang under the body model).
    bool frontLeftWheelLocal(glm::vec3& local) const;
    // Where the lane route to the target leads the car next (a point a speed-dependent distance ahead on
    // the lanes' centre lines); false off the lanes, without a route, or on its last stretch.
    bool laneAim(glm::vec3& aim);
    // Lets the navigator join the crowd once it stands over the mesh of its areas.
    void wakeNavigator();
    // Watches for a car pinned against something and backs it off; true while it is backing up.
    bool unstick();

    std::vector<int> route_;
    std::size_t routeAt_ = 0; // the route's lane the car is on
    packages::LanePoint goal_;
    float replanIn_ = 0.0f;
    packages::BackOff backOff_;
};

} // namespace game
