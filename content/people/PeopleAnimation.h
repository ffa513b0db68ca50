#pragma once
// The animation state machines of people and the motions their states show. The player's: "Grounded"
// (idle, walk and run by "Forward"), crouched, in the air (by "Jump", the vertical speed), the blows on
// "Punch", "Kick" and "Knife", a hit and a death on the base layer; "Arms" holds the pistol or the rifle
// and "Aim" fires them, both weighted by the game. A street person's: "Locomotion" by "Forward", the
// fight by "Action" (1 guard, 2 punch, 3 kick), and "Shoot" standing to aim ("Idle") and fire ("Attack").
#include "packages/character/HumanoidMotionSet.h"

#include <memory>

namespace engine {
class AnimatorController;
}

namespace content::people {

class PeopleAnimation {
public:
    static std::shared_ptr<const engine::AnimatorController> playerController();
    static std::shared_ptr<const packages::HumanoidMotionSet> playerMotions();
    static std::shared_ptr<const engine::AnimatorController> streetController();
    static std::shared_ptr<const packages::HumanoidMotionSet> streetMotions();

    // "Forward" at which the gaits are reached: walking at kWalkForward, running at 1.
    static constexpr float kWalkForward = 0.5f;
};

} // namespace content::people
