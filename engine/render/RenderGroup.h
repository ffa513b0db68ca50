#pragma once
// Everything drawn below one object (a person, a car) culled as one thing: the render service tests one
// box round the whole hierarchy against every view, and while that box is outside all of them (the
// cameras' view volumes and their shadow volumes) the renderers below are neither gathered nor tested,
// and count as out of view. A person's fifteen limbs then cost one test, not fifteen.
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"

namespace engine {

class RenderGroup : public Behaviour {
public:
    // The box, in this object's own space, that holds everything drawn below it. Left empty it is learnt
    // from the renderers the first time they are evaluated; either way it grows to take in any part found
    // outside it while the group is in view, so a limb flung out never goes missing.
    Bounds localBounds;
    bool hasLocalBounds() const { return localBounds.extents != glm::vec3(0.0f); }

    // localBounds round the object as it stands now.
    Bounds worldBounds() const;
    // As of the last visibility step: out of every camera's view and every shadow volume, so nothing
    // below it was drawn or seen.
    bool isCulled() const { return culled_; }
    // The layers of the renderers below it, learnt with the box: a camera that leaves all of them out
    // never needs the group.
    int layerBits() const { return layerBits_; }

    void Awake() override;
    void OnDestroy() override;

private:
    friend class RenderService;
    // Grows localBounds round `world`, a box in world space.
    void include(const Bounds& world);
    bool culled_ = false;
    // Set once every renderer below has been told it went out of view; until the group comes back in
    // view, its renderers are not looked at.
    bool hidden_ = false;
    int layerBits_ = 0;
    bool tested_ = false; // alive and switched on at this pass
    Bounds worldBox_;     // this pass's worldBounds()
};

} // namespace engine
