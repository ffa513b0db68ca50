/*
 * Sends a navigation agent on endless random trips. Update watches the current trip and calls
 * Wander when there is no path, on arrival, or when the trip has lasted too long. Wander draws
 * random points on the mesh and keeps the first that is far enough away, fully reachable and
 * accepted by the agent.
 */
#include "content/sandbox/SandboxWanderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace content {

void SandboxWanderer::Awake() {
    // An agent assigned beforehand wins; otherwise the one on the same object is used.
    if (!agent) agent = gameObject().getComponent<engine::NavMeshAgent>();
}

bool SandboxWanderer::Wander() {
    if (!agent || !agent->isOnNavMesh()) return false;
    engine::NavMesh& nav = engine::NavMesh::current();
    const engine::NavMeshTriangulation tri = nav.triangulation();
    const std::size_t triangles = tri.indices.size() / 3;
    if (triangles == 0) return false;
    const glm::vec3 from = transform().position();
    // Float draws only: scripts queue integer draws for the game's own dice.
    for (int attempt = 0; attempt < 12; ++attempt) {
        // With 10 triangles a draw of 0.37 picks triangle 3, whose corners are indices 9 to 11.
        // Each triangle is equally likely whatever its size, so areas cut into small triangles are
        // visited more densely.
        auto pick = static_cast<std::size_t>(engine::Random::value() * static_cast<float>(triangles));
        // Guards the array reads below should the product come out equal to the count.
        if (pick >= triangles) pick = triangles - 1;
        if (tri.areas[pick] == engine::NavArea::NotWalkable) continue;
        const glm::vec3 a = tri.vertices[static_cast<std::size_t>(tri.indices[pick * 3])];
        const glm::vec3 b = tri.vertices[static_cast<std::size_t>(tri.indices[pick * 3 + 1])];
        const glm::vec3 c = tri.vertices[static_cast<std::size_t>(tri.indices[pick * 3 + 2])];
        // A uniform point of the triangle: fold the unit square's far half back onto it.
        float u = engine::Random::value(), v = engine::Random::value();
        // For example u = 0.8, v = 0.6 lies outside the triangle and becomes 0.2, 0.4, which lies
        // inside.
        if (u + v > 1.0f) {
            u = 1.0f - u;
            v = 1.0f - v;
        }
        const glm::vec3 point = a + (b - a) * u + (c - a) * v;
        // Measured in a straight line, so the walk itself may be longer.
        if (glm::length(point - from) < minimumTrip) continue;
        if (nav.calculatePath(from, point).status != engine::NavMeshPathStatus::Complete) continue;
        if (!agent->setDestination(point)) continue;
        // Trip state changes only once the agent has accepted the point, so rejected draws leave
        // the current trip's record alone.
        target = point;
        tripTime = 0.0f;
        destinationsPicked = engine::saturatingAdd(destinationsPicked, 1);
        return true;
    }
    return false;
}

void SandboxWanderer::Update() {
    // While a path is still being computed there is no distance to judge, so the trip clock waits
    // too.
    if (!agent || !agent->isOnNavMesh() || agent->pathPending()) return;
    if (destinationsPicked == 0 || !agent->hasPath()) {
        Wander();
        return;
    }
    tripTime += engine::Time::deltaTime();
    if (agent->remainingDistance() <= arriveDistance) {
        arrivals = engine::saturatingAdd(arrivals, 1);
        Wander();
    } else if (tripTime > giveUpAfter) {
        Wander();
    }
}

} // namespace content

using content::SandboxWanderer;
DT_REGISTER(SandboxWanderer, engine::Behaviour) {
    DT_FIELDS(c, agent, arriveDistance, minimumTrip, giveUpAfter);
    DT_READ_ONLY(c, tripTime, destinationsPicked, arrivals);
    DT_FIELDS(c, target);
    DT_OPS(c, Wander);
}
