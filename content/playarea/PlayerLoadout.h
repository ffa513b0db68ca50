#pragma once
// What the player carries in the play scene: the hand with the knife and the three firearms, the weapon
// manager and the loadout's wiring, the melee hit boxes, the character's animation state machine and
// the weapon controls on the HUD.
#include <memory>

namespace engine {
class AnimatorController;
class GameObject;
} // namespace engine

namespace content {

class PlayerLoadout {
public:
    // The player's body: "Grounded" on the base layer, then the arms and the aim layers whose weights
    // the loadout sets; "Weapon", "Guntype" and "Walk" as the loadout writes them.
    static std::shared_ptr<const engine::AnimatorController> controller();

    // `player` already carries its ChangeGun; `hud` is the canvas the controls go on.
    static void build(engine::GameObject& player, engine::GameObject& hud);
};

} // namespace content
