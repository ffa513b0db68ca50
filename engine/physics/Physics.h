#pragma once
// Scene queries and world settings of the physics simulation: rays, sweeps, overlaps, gravity and the
// layer collision matrix. Queries see the poses objects have now, also between steps.
#include <glm/vec3.hpp>
#include <limits>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query meets trigger volumes; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Transform* transform = nullptr; // the collider's
    Rigidbody* rigidbody = nullptr; // the collider's attached body, if any
};

class Physics {
public:
    static constexpr int kAllLayers = ~0;
    // Every layer but 2, the layer for objects that rays pass through unless a mask names it.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray; a collider the ray starts inside is not hit.
    static std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                             float maxDistance = kInfinity,
                                             int layerMask = kDefaultRaycastLayers,
                                             QueryTriggers triggers = QueryTriggers::UseGlobal);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
    static bool linecast(const glm::vec3& from, const glm::vec3& to, int layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The first collider a sphere meets moving along the ray; colliders it starts in are skipped.
    static std::optional<RaycastHit> sphereCast(const glm::vec3& origin, float radius,
                                                const glm::vec3& direction, float maxDistance = kInfinity,
                                                int layerMask = kDefaultRaycastLayers,
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);
    // The colliders touching or inside the sphere.
    static std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius,
                                                int layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::UseGlobal);

    static glm::vec3 gravity();
    static void setGravity(const glm::vec3& g);
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
    // Layers are 0..31. Colliders on a pair of ignored layers neither collide nor trigger.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
};

} // namespace engine
