#pragma once
// What the shop shows in 3D: the player's own weapon models (copied from the weapon templates, without
// their firing parts) sized for a display stand, the stand itself with its turntable, and the studio
// backdrop behind it.
#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content {

class ShopLooks {
public:
    static constexpr int kEntries = 5; // knife, pistol, AK-47, machine gun, rocket launcher

    // The model of shop entry `entry`, lying along x with its middle at the origin of the object
    // returned (a child of `parent`), its longest side `length` metres.
    static engine::GameObject* weaponModel(int entry, engine::Transform& parent, float length);
    // The ammunition can with rounds beside it, `height` metres high, standing on the origin.
    static engine::GameObject* ammoModel(engine::Transform& parent, float height);

    // A pedestal standing on `at`; returns its turntable, whose origin is the top of the stand.
    static engine::Transform& stand(engine::Transform& parent, glm::vec3 at);
    // Floor and a curved wall of panels with light strips, facing +z, around `centre`.
    static void backdrop(engine::Transform& parent, glm::vec3 centre);
};

} // namespace content
