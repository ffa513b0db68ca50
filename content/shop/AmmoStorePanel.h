#pragma once
// What the play scene's ammunition panel holds: a card per firearm with its picture, the saved bullets,
// the pack and its price and a buy button, and the panel's own money display, all wired to the
// panel's AmmoStore.
namespace engine {
class GameObject;
}

namespace game {
class AmmoStore;
}

namespace content {

class AmmoStorePanel {
public:
    // Fills `panel` (760 x 460 canvas units, its title along the top and its close button along the
    // bottom) and puts the AmmoStore on `owner`, the object all the scene's buttons call.
    static game::AmmoStore* build(engine::GameObject& panel, engine::GameObject& owner);
};

} // namespace content
