#pragma once
// Removes its object after a lifetime, or, if asked, only once no camera sees it any more.
#include "engine/core/Component.h"

namespace game {

class TimedDestruction : public engine::Behaviour {
public:
    float lifeTime = 3.0f; // seconds; the absolute deadline once the object starts
    bool onlyIfNotVisible = false;
    bool ReadyToDestroy = false;

    void Start() override;
    void Update() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
};

} // namespace game
