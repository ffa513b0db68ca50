#pragma once
// The police car of the chases:
//   "PoliceCar"  a car in police livery, its controller on, driven by a ChasePolice after the player
//                (the object tagged "Player" when it is spawned), an officer seated at the wheel as the
//                car's own driver, its light bar flashing and its siren
//                sounding while it chases; the root is tagged "Police", and the far removal takes it
//                once it is left behind out of view.
namespace engine {
class GameObject;
}

namespace content::vehicles {

class PoliceTemplates {
public:
    static constexpr const char* kPoliceCar = "PoliceCar";
    // The top speed the police driver holds in the city, in the controller's km/h.
    static constexpr float kChaseSpeed = 40.0f;

    static engine::GameObject* policeCar();
};

} // namespace content::vehicles
