/*
 * Plays an icon's entrance on the map, a shrink to normal size and a fade-in, both worked out
 * afresh from a single age. Awake collects the image and the group, appear() sets the age to zero,
 * and Update advances it until both effects are over.
 */
#include "packages/minimap/MiniMapIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace packages {

void MiniMapIcon::Awake() {
    if (!image) image = gameObject().getComponent<engine::Image>();
    if (image) baseColour = image->colour;
    group_ = gameObject().getComponent<engine::CanvasGroup>();
    if (!group_) group_ = gameObject().addComponent<engine::CanvasGroup>();
    // An icon never takes a touch through its group; the image's own switch says whether it does.
    group_->blocksRaycasts = true;
    group_->interactable = true;
}

void MiniMapIcon::appear() {
    age_ = 0.0f;
    apply();
}

// The effect that is further behind decides: with the default timings, age 0.15 gives pop 0.5 and
// fade 0.2, so the result is 0.2.
float MiniMapIcon::appearance() const {
    const float pop = popSeconds > 0.0f ? age_ / popSeconds : 1.0f;
    const float fade =
        fadeSeconds > 0.0f ? (age_ - fadeDelay) / fadeSeconds : (age_ >= fadeDelay ? 1.0f : 0.0f);
    return std::clamp(std::min(pop, fade), 0.0f, 1.0f);
}

void MiniMapIcon::Update() {
    // Tested before the age moves on, so the frame that passes the end still applies the final
    // size and alpha.
    if (age_ > popSeconds + fadeDelay + fadeSeconds) return;
    age_ += engine::Time::deltaTime();
    apply();
}

void MiniMapIcon::apply() {
    const float pop = popSeconds > 0.0f ? std::clamp(age_ / popSeconds, 0.0f, 1.0f) : 1.0f;
    // Eases out: quick at first, settling onto the icon's size.
    const float eased = 1.0f - (1.0f - pop) * (1.0f - pop);
    // With the defaults, half-way through the pop `eased` is 0.75 and the scale 1.8 - 0.8 * 0.75 =
    // 1.2.
    transform().setLocalScale(glm::vec3(popScale + (1.0f - popScale) * eased));
    float alpha = 1.0f;
    if (age_ < fadeDelay)
        alpha = 0.0f;
    else if (fadeSeconds > 0.0f)
        alpha = std::clamp((age_ - fadeDelay) / fadeSeconds, 0.0f, 1.0f);
    if (group_) group_->alpha = alpha;
}

} // namespace packages

using packages::MiniMapIcon;
DT_REGISTER(MiniMapIcon, engine::Behaviour) {
    DT_FIELDS(c, image, baseColour, infoText, popScale, popSeconds, fadeDelay, fadeSeconds);
    c.property("appearance", [](MiniMapIcon& i) { return i.appearance(); });
}
