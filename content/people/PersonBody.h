#pragma once
// A person made of the shared skeleton: a root object with the bone objects of HumanoidSkeleton under it,
// each bone carrying a child "Mesh" that scales one of the shared unit meshes to this person's sizes and
// gives it the look's colour. `animate` adds the Animator and the pose player with the controller and
// the motions of the player or of a street person.
#include "content/people/PersonLook.h"
#include "packages/character/HumanoidSkeleton.h"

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
    // Built, animated and placed, facing `yawDegrees` about y.
    static engine::GameObject* spawn(const PersonLook& look, Controller controller, glm::vec3 position,
                                     float yawDegrees = 0.0f, engine::Transform* parent = nullptr);
};

} // namespace content::people
