#pragma once
// Lights a vehicle's lamps from what its driver does: brake lamps while `braking`, reversing lamps while
// `reversing`, head and tail lamps (and the taxi's sign) while `headlights`, and the police light bar
// flashing red and blue while `flashing`. Read every frame; only the lamps' light changes, nothing is
// allocated.
#include "content/vehicles/VehicleMeshes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec3.hpp>

#include <vector>

namespace content::vehicles {

class VehicleLights : public engine::Behaviour {
public:
    bool braking = false;
    bool reversing = false;
    bool headlights = false;
    bool flashing = false;
    float flashPeriod = 0.5f; // seconds for red then blue

    // A lamp it lights (VehicleBody adds every lamp it builds).
    void addLamp(engine::MeshRenderer& lamp, LampRole role);
    // The light a lamp of `role` gives in the current state, at game time `time`.
    glm::vec3 lightOf(LampRole role, float time) const;
    // The colour a lamp of `role` has unlit.
    static glm::vec4 lensColour(LampRole role);

    void Update() override;

private:
    struct Lamp {
        engine::Ref<engine::MeshRenderer> renderer;
        LampRole role;
    };
    std::vector<Lamp> lamps_;
};

} // namespace content::vehicles
