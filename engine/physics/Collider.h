#pragma once
// The base of every collision volume. A collider on an object under a Rigidbody moves with that body
// (all the body's colliders form one compound); without a body it is static. Triggers report overlaps
// instead of colliding.
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {

class Rigidbody;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Where the volume sits in the object's own space (before its scale), relative to the object's origin.
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& c);

    // World-space box around the volume, from the object's current pose.
    Bounds bounds() const;
    glm::vec3 closestPointOnBounds(const glm::vec3& p) const { return bounds().closestPoint(p); }
    // The registered body on this object or the nearest ancestor that has one; null for a static collider.
    Rigidbody* attachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The shape in the collider's own space, before the object's scale and centred on center().
    struct ShapeDesc {
        enum class Kind { Box, Sphere, Capsule, Mesh };
        Kind kind = Kind::Box;
        glm::vec3 size{1.0f};
        float radius = 0.5f;
        float height = 2.0f;
        int direction = 1;
        const std::vector<glm::vec3>* vertices = nullptr;
        const std::vector<int>* indices = nullptr;
    };
    virtual ShapeDesc shapeDesc() const = 0;

    struct Impl;
    Impl& impl() const { return *impl_; }

protected:
    Collider();
    // Subclasses call this when a dimension changes, so the physics shape is rebuilt.
    void shapeChanged();

private:
    std::unique_ptr<Impl> impl_;
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
};

} // namespace engine
