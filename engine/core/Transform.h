#pragma once
#include <cstdint>
// Position, rotation and scale of a game object, relative to its parent. The world is left-handed
// with +Y up and +Z forward; Euler angles are degrees applied Z, then X, then Y.
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(const glm::quat& r) {
        localRotation_ = glm::normalize(r);
        touch();
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        touch();
    }

    glm::vec3 position() const;
    void setPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void setRotation(const glm::quat& r);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
    glm::vec3 transformVector(const glm::vec3& v) const;

    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as moving an object under another one in an editor does.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    // A direct child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;

    // Grows whenever this transform's world pose may have changed (its own or an ancestor's local pose,
    // or its parent). Systems that mirror poses (physics) compare it instead of recomputing them.
    std::uint64_t worldStamp() const {
        refresh();
        return worldStamp_;
    }
    bool isChildOf(const Transform& ancestor) const;
    // Grows whenever any transform is put under another parent: what caches the shape of the hierarchy
    // (which renderers a group holds) compares it to know when to look again.
    static std::uint64_t hierarchyEpoch() { return hierarchyEpoch_; }

    // One system that mirrors world poses (physics) may listen to a transform, to learn what moved
    // without scanning everything: it hears every change of this transform's own local pose or parent.
    // The world poses below change with it; the listener finds those itself.
    struct PoseListener {
        virtual void poseChanged(Transform& t) = 0;

    protected:
        ~PoseListener() = default;
    };
    PoseListener* poseListener() const { return poseListener_; }
    void setPoseListener(PoseListener* listener) { poseListener_ = listener; }

private:
    friend class GameObject;
    friend class Engine;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::uint64_t stamp_ = nextStamp();
    PoseListener* poseListener_ = nullptr;
    void touch() {
        stamp_ = nextStamp();
        invalidate();
        if (poseListener_) poseListener_->poseChanged(*this);
    }
    // The world pose is kept until this transform or an ancestor changes. A transform marked stale
    // has every descendant marked too, so marking stops at the first one that already is.
    void invalidate() {
        if (worldStale_) return;
        worldStale_ = true;
        for (auto* c : children_)
            c->invalidate();
    }
    void refresh() const {
        if (worldStale_) recompute();
    }
    void recompute() const;
    mutable glm::mat4 world_{1.0f};
    mutable glm::vec3 worldPosition_{0.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 lossyScale_{1.0f};
    mutable std::uint64_t worldStamp_ = 0;
    mutable bool worldStale_ = true;
    static inline std::uint64_t hierarchyEpoch_ = 0;
    static std::uint64_t nextStamp() {
        static std::uint64_t clock = 0;
        return ++clock;
    }
    std::vector<Transform*> children_;
};

// Conversions in the engine's Euler convention (degrees, Z then X then Y; results in [0, 360)).
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);

} // namespace engine
