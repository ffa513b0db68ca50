#pragma once
// Keeps a NavMeshAgent busy: whenever it arrives (or has nowhere to go) it picks a random point of the
// navigation mesh that it can reach and sets off for it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace engine {
class NavMeshAgent;
}

namespace content {

class SandboxWanderer : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    float arriveDistance = 0.5f;
    float minimumTrip = 3.0f;  // metres: shorter picks are drawn again
    float giveUpAfter = 20.0f; // seconds on one trip before a fresh pick (another agent in the way)
    float tripTime = 0.0f;
    int destinationsPicked = 0;
    int arrivals = 0;
    glm::vec3 target{0.0f};

    // Picks a new destination now; false when no reachable point was found.
    bool Wander();

    void Awake() override;
    void Update() override;
};

} // namespace content
