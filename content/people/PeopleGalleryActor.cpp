#include "content/people/PeopleGalleryActor.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "packages/character/HumanoidPose.h"

#include <cmath>

namespace content::people {

void PeopleGalleryActor::Update() {
    auto* animator = gameObject().getComponent<engine::Animator>();
    auto* pose = gameObject().getComponent<packages::HumanoidPose>();
    if (!animator || !pose) return;
    const float dt = engine::Time::deltaTime();
    animator->setFloat("Forward", forward);
    if (!toggle.empty() && period > 0.0f) {
        clock_ += dt;
        const bool on = std::fmod(clock_, period) < onSeconds;
        if (animator->parameters().entries.at(toggle).type == engine::AnimatorParameterType::Int)
            animator->setInteger(toggle, on ? toggleValue : offValue);
        else
            animator->setBool(toggle, on);
    }
    if (radius <= 0.0f || forward <= 0.0f) return;
    // The speed the feet ask for: the gait's stride, blended as the pose player blends it.
    const float walk = pose->strideSpeed("walk"), run = pose->strideSpeed("run");
    const float speed =
        forward <= 0.5f ? walk * forward / 0.5f : walk + (run - walk) * (forward - 0.5f) / 0.5f;
    pose->groundSpeed = speed;
    // On the circle at angle a the person is at centre + r (-cos a, 0, sin a), heading (sin a, 0, cos a).
    engine::Transform& t = transform();
    auto offset = [this](float a) { return glm::vec3(-std::cos(a), 0.0f, std::sin(a)) * radius; };
    const glm::vec3 centre = t.localPosition() - offset(angle_);
    angle_ += speed * dt / radius;
    t.setLocalPosition(centre + offset(angle_));
    t.setLocalRotation(glm::angleAxis(angle_, glm::vec3(0, 1, 0)));
}

} // namespace content::people

using content::people::PeopleGalleryActor;
DT_REGISTER(PeopleGalleryActor, engine::Behaviour) {
    DT_FIELDS(c, forward, radius, toggle, toggleValue, offValue, period, onSeconds);
}
