#pragma once
// A vehicle's explosion: an inactive child of the vehicle that goes off the first time it is activated.
// A fireball and flung chunks, the bang, a shove outwards (and up) on every loose body within `radius`
// falling off with distance, the people near it hurt through hurtPeople, and the vehicle left a burnt
// wreck under a lingering plume: its renderers charcoal, glass black, lamps dark, the wheels as they were.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleEmitter.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
} // namespace engine

namespace packages {

class Explosion : public engine::Behaviour {
public:
    // Filled by the game to hurt the people within `radius` of `centre`, by up to `damage` (at the
    // centre; how it falls off is the game's). Empty: nobody is hurt.
    static inline std::function<void(glm::vec3 centre, float radius, float damage)> hurtPeople;

    float radius = 8.0f;
    float force = 600.0f;    // N s given to a body at the centre, none at `radius`
    float upwardBias = 0.6f; // how much up is added to the outward push
    float peopleDamage = 60.0f;
    engine::AudioClipPtr clip; // the bang
    // The vehicle that is wrecked; none: the explosion's parent.
    engine::Ref<engine::GameObject> vehicle;
    // Renderers below parts of these names keep their looks (the wheels); below these, glass goes black.
    std::vector<std::string> keepParts{"Tyre"};
    std::vector<std::string> glassParts{"Glass"};
    // What keeps the vehicle looking alive, switched off at the wreck (the lamps' driver).
    std::vector<engine::Ref<engine::Behaviour>> switchOff;
    glm::vec4 charcoal{0.075f, 0.07f, 0.065f, 1.0f};
    glm::vec4 blackGlass{0.02f, 0.02f, 0.025f, 1.0f};

    bool exploded() const { return exploded_; }
    // Goes off now (as activation does); a second call does nothing.
    void explode();
    // The vehicle's renderers turned into a burnt shell.
    void burn(engine::GameObject& vehicle) const;

    engine::ParticleEmitter* fireball() const { return fireball_.get(); }
    engine::ParticleEmitter* debris() const { return debris_.get(); }
    engine::ParticleEmitter* plume() const { return plume_.get(); }

    void Awake() override;
    void OnEnable() override;

private:
    engine::GameObject& wreck() const;
    void push() const;

    bool exploded_ = false;
    engine::Ref<engine::ParticleEmitter> fireball_, debris_, plume_;
};

} // namespace packages
