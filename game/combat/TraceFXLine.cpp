#include "game/combat/TraceFXLine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {
namespace {
constexpr float kAimReach = 100.0f;

glm::quat lookRotation(const glm::vec3& along) {
    const glm::vec3 dir = glm::normalize(along);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(dir, up);
}
} // namespace

void TraceFXLine::setPosition(int index, const glm::vec3& point) {
    (index == 0 ? start : end) = point;
    place();
}

void TraceFXLine::Awake() {
    // The box lives on a child so the stretching never touches the scale the tracer itself carries.
    engine::GameObject* child = engine::GameObject::create(gameObject().name() + " line", &transform());
    auto* renderer = child->addComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::box();
    box_ = renderer;
    place();
}

void TraceFXLine::OnEnable() {
    enabledAt_ = engine::Time::time();
    // The line starts at the barrel but heads for where the shot went, which for camera-centre aim is
    // not quite the barrel's own axis.
    if (WeaponGeneric* w = weapon.get(); w && glm::length(w->shootingRay.direction) > 1e-5f)
        transform().setRotation(lookRotation(w->shootingRay.getPoint(kAimReach) - transform().position()));
    place();
}

void TraceFXLine::LateUpdate() {
    place();
}

void TraceFXLine::place() {
    engine::MeshRenderer* renderer = box_.get();
    if (!renderer) return;
    engine::Transform& t = renderer->transform();
    const glm::vec3 along = end - start;
    const float length = glm::length(along);
    t.setLocalPosition((start + end) * 0.5f);
    if (length > 1e-5f) t.setLocalRotation(lookRotation(along));
    t.setLocalScale(glm::vec3(width, width, std::max(length, 1e-4f)));
    const float age = engine::Time::time() - enabledAt_;
    const float fade = fadeTime > 0.0f ? std::clamp(1.0f - age / fadeTime, 0.0f, 1.0f) : 1.0f;
    renderer->colour = glm::vec4(colour.r, colour.g, colour.b, colour.a * fade);
}

} // namespace game

using game::TraceFXLine;
DT_REGISTER(TraceFXLine, engine::Behaviour) {
    DT_FIELDS(c, start, end, width, colour, fadeTime, weapon);
}
