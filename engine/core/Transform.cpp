#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

namespace {
float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // fmod can leave 360 - epsilon that prints as 360; fold exact wraps back to 0
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}
} // namespace

glm::quat quatFromEuler(const glm::vec3& deg) {
    const glm::vec3 r = glm::radians(deg);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
    // R = Ry * Rx * Rz; with glm's column-major m[col][row]:
    //   m[2][1] = -sin x, m[2][0] = sin y cos x, m[2][2] = cos y cos x, m[0][1] = sin z cos x, m[1][1] = cos
    //   z cos x
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: only the sum of y and z is defined; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

glm::mat4 Transform::localMatrix() const {
    // Translation x rotation x scale written out: the same values as multiplying the three matrices,
    // without the products by the identity's zeros and ones.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    glm::mat4 m;
    m[0] = glm::vec4(r[0] * localScale_.x, 0.0f);
    m[1] = glm::vec4(r[1] * localScale_.y, 0.0f);
    m[2] = glm::vec4(r[2] * localScale_.z, 0.0f);
    m[3] = glm::vec4(localPosition_, 1.0f);
    return m;
}

namespace {
// a x b for two matrices whose bottom rows are (0, 0, 0, 1), as every transform's are: the terms a full
// product would add for b's zeros are left out.
glm::mat4 affineProduct(const glm::mat4& a, const glm::mat4& b) {
    glm::mat4 m;
    for (int i = 0; i < 3; ++i)
        m[i] = a[0] * b[i][0] + a[1] * b[i][1] + a[2] * b[i][2];
    m[3] = a[0] * b[3][0] + a[1] * b[3][1] + a[2] * b[3][2] + a[3];
    return m;
}
} // namespace

void Transform::recompute() const {
    // The same arithmetic as walking the chain each time, so cached and fresh values are equal.
    if (parent_) {
        parent_->refresh();
        world_ = affineProduct(parent_->world_, localMatrix());
        worldPosition_ = glm::vec3(parent_->world_ * glm::vec4(localPosition_, 1.0f));
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        lossyScale_ = parent_->lossyScale_ * localScale_;
        worldStamp_ = std::max(stamp_, parent_->worldStamp_);
    } else {
        world_ = localMatrix();
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
        worldStamp_ = stamp_;
    }
    worldStale_ = false;
}

glm::mat4 Transform::localToWorldMatrix() const {
    refresh();
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    refresh();
    return worldPosition_;
}

void Transform::setPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p;
    touch();
}

glm::quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}

void Transform::setRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
    touch();
}

glm::vec3 Transform::eulerAngles() const {
    return eulerFromQuat(rotation());
}
void Transform::setEulerAngles(const glm::vec3& d) {
    setRotation(quatFromEuler(d));
}
glm::vec3 Transform::localEulerAngles() const {
    return eulerFromQuat(localRotation_);
}
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    localRotation_ = quatFromEuler(d);
    touch();
}

glm::vec3 Transform::lossyScale() const {
    refresh();
    return lossyScale_;
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::transformVector(const glm::vec3& v) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

void Transform::translate(const glm::vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat q = quatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        localRotation_ = glm::normalize(localRotation_ * q);
        touch();
    } else
        setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    // quatLookAtLH points +Z at the target, which is this world's forward.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    const bool wasActive = gameObject().activeInHierarchy();
    const glm::vec3 pos = position();
    const glm::quat rot = rotation();
    const glm::vec3 scale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    ++hierarchyEpoch_;
    touch();
    if (parent_) parent_->children_.push_back(this);
    gameObject().refreshActiveInHierarchy();
    if (worldPositionStays) {
        setPosition(pos);
        setRotation(rot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z};
        touch();
    }
    if (Engine::hasCurrent()) Engine::current().activationChanged(gameObject(), wasActive);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (auto* c : children_) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (auto* deeper = c->find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

} // namespace engine
