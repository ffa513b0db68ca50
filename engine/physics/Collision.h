#pragma once
// What a collider's object is told when another collider starts touching it. Valid during the callback.
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // out of the other collider, towards this one
    float separation = 0.0f; // negative while the two overlap
    float impulse = 0.0f;    // N s the step's solver pushed the two apart with at this point
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;     // the other collider
    Rigidbody* rigidbody = nullptr;   // the other collider's body; null for a static collider
    GameObject* gameObject = nullptr; // the other body's object, or the other collider's without a body
    Transform* transform = nullptr;   // likewise
    // The other side's velocity minus this side's, as the two met (before the step resolved the contact).
    glm::vec3 relativeVelocity{0.0f};
    // The other body's own velocity as it hit; zero for a collider without a body.
    glm::vec3 otherVelocity{0.0f};
    std::vector<ContactPoint> contacts;
    // The push this side took from the other in the step the two met: the sum of the contacts' impulses
    // along their normals (N s). A hard crash shows here where a graze barely does.
    glm::vec3 impulse{0.0f};
};

} // namespace engine
