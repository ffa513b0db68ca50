#pragma once
// A person made of the shared skeleton: a root object with the bone objects of HumanoidSkeleton under it,
// each bone carrying a child "Mesh" that scales one of the shared unit meshes to this person's sizes and
// gives it the look's colour. `animate` adds the Animator and the pose player with the controller and
// the motions of the player or of a street person.
#include "content/people/PersonLook.h"
#include "packages/character/HumanoidSkeleton.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content::people {

class PersonBody {
public:
    static engine::GameObject* build(const PersonLook& look, engine::Transform* parent = nullptr,
                                     std::string name = "");
    enum class Controller { Player, Street };
    static void animate(engine::GameObject& person, const PersonLook& look, Controller controller);
    // Where a held gun or blade sits in the right hand bone's space: in the grip, and pointing where the
    // person faces (+z, up +y) while the arms hold the pistol up to aim.
    struct Grip {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    static Grip rightHandGrip(const packages::HumanoidBuild& build);
    // The bone of that name below `person`, null if it has none.
    static engine::Transform* bone(engine::GameObject& person, packages::HumanoidBone which);
    // `item` goes into the right hand of a person built by `build`, in the grip; false without the hand.
    static bool holdInRightHand(engine::GameObject& person, engine::GameObject& item,
                                const packages::HumanoidBuild& build);
    // Built, animated and placed, facing `yawDegrees` about y.
    static engine::GameObject* spawn(const PersonLook& look, Controller controller, glm::vec3 position,
                                     float yawDegrees = 0.0f, engine::Transform* parent = nullptr);
};

} // namespace content::people
