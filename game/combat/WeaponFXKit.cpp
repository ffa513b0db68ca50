/*
 * Builds a firearm's effects in code, from primitive meshes and computed samples. equip hangs the
 * flash, tracer and casing port under the muzzle and puts WeaponFX and the sounds on the weapon's
 * object; the weapon's Activate broadcast on each shot then sets WeaponFX going. Casings are made
 * from a template that the port's ejector refers to by name. Each sound is synthesised on first
 * request and the same clip is returned from then on.
 */
#include "game/combat/WeaponFXKit.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/MuffGenerator.h"
#include "game/combat/MuzzleFX.h"
#include "game/combat/TraceFX.h"
#include "game/combat/TraceFXLine.h"
#include "game/combat/WeaponFX.h"
#include "game/combat/WeaponSounds.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace game {
namespace {

// Shared by the mesh and the collider, so the visible box and the colliding one stay the same
// size.
constexpr glm::vec3 kCasingSize{0.012f, 0.012f, 0.035f};

engine::GameObject* buildCasing() {
    engine::GameObject* casing = engine::GameObject::create(WeaponFXKit::kCasingTemplate);
    // Rays pass through casings: a shot must never stop at the brass it just threw out.
    casing->setLayer(engine::Physics::kIgnoreRaycastLayer);
    auto* renderer = casing->addComponent<engine::MeshRenderer>();
    renderer->mesh = engine::Mesh::box(kCasingSize);
    renderer->colour = glm::vec4(0.85f, 0.65f, 0.25f, 1.0f);
    casing->addComponent<engine::BoxCollider>()->setSize(kCasingSize);
    auto* body = casing->addComponent<engine::Rigidbody>();
    body->setMass(0.01f);
    body->setAngularVelocity(glm::vec3(0.0f, 8.0f, 15.0f));
    engine::destroy(casing, WeaponFXKit::kCasingLifetime);
    return casing;
}
// Defined for the sake of its constructor, which ties the template name to buildCasing during
// static initialisation; nothing else refers to the variable.
const engine::TemplateRegistration casingTemplate(WeaponFXKit::kCasingTemplate, buildCasing);

// A tone whose pitch falls and whose level decays: the body of the shot and the reload's clacks.
engine::AudioClipPtr decayingTone(const char* name, float startHz, float endHz, float seconds,
                                  float amplitude, float noise) {
    const int rate = engine::AudioClip::kDefaultFrequency;
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    auto burst = engine::AudioClip::noiseBurst(seconds, 1.0f, 7, rate);
    std::vector<float> samples(frames);
    float phase = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        const float hz = startHz + (endHz - startHz) * t;
        // The phase is accumulated because the pitch changes along the way. Multiplying the
        // current hz by the elapsed time instead would make the pitch slide twice as fast as
        // intended.
        phase += 2.0f * std::numbers::pi_v<float> * hz / static_cast<float>(rate);
        // Squaring makes the level drop early: halfway through it is already down to a quarter.
        const float envelope = (1.0f - t) * (1.0f - t);
        // Silence stands in if the burst holds fewer frames than were counted here.
        const float n = i < burst->frameCount() ? burst->sample(i, 0) : 0.0f;
        // `noise` is the share of hiss in the mix: the shot's 0.7 leaves 0.3 for the tone.
        samples[i] = amplitude * envelope * ((1.0f - noise) * std::sin(phase) + noise * n);
    }
    return engine::AudioClip::fromSamples(name, std::move(samples), 1, rate);
}

} // namespace

engine::AudioClipPtr WeaponFXKit::shotSound() {
    static const engine::AudioClipPtr clip = decayingTone("shot", 180.0f, 60.0f, 0.18f, 0.9f, 0.7f);
    return clip;
}

engine::AudioClipPtr WeaponFXKit::reloadSound() {
    // Two clacks: the magazine out, the magazine in.
    static const engine::AudioClipPtr clip = [] {
        auto clack = decayingTone("clack", 900.0f, 500.0f, 0.06f, 0.6f, 0.5f);
        const int rate = engine::AudioClip::kDefaultFrequency;
        std::vector<float> samples(static_cast<std::size_t>(0.45f * static_cast<float>(rate)), 0.0f);
        // The clacks start at 0 and 0.3 seconds and last 0.06 each, so the second ends at 0.36
        // within the 0.45 second buffer. The size check keeps the writes in bounds if those
        // lengths are changed.
        for (std::size_t start : {std::size_t{0}, static_cast<std::size_t>(0.3f * static_cast<float>(rate))})
            for (std::size_t i = 0; i < clack->frameCount() && start + i < samples.size(); ++i)
                samples[start + i] += clack->sample(i, 0);
        return engine::AudioClip::fromSamples("reload", std::move(samples), 1, rate);
    }();
    return clip;
}

// equip does not assign this clip; code that wants the click asks for it here.
engine::AudioClipPtr WeaponFXKit::emptyClickSound() {
    static const engine::AudioClipPtr clip = decayingTone("empty click", 2400.0f, 1800.0f, 0.03f, 0.5f, 0.3f);
    return clip;
}

// A second call would add a second set of everything but the audio source, which is reused.
void WeaponFXKit::equip(WeaponGeneric& weapon) {
    engine::GameObject& owner = weapon.gameObject();
    // Reads customEmmiter directly, since emmitionTransform is not filled in until the weapon's
    // Start.
    engine::Transform& muzzle = weapon.customEmmiter ? *weapon.customEmmiter : owner.transform();

    engine::GameObject* flash = engine::GameObject::create("Muzzle flash", &muzzle);
    auto* flashRenderer = flash->addComponent<engine::MeshRenderer>();
    flashRenderer->mesh = engine::Mesh::sphere(0.06f, 6, 8);
    flashRenderer->colour = glm::vec4(1.0f, 0.85f, 0.35f, 1.0f);
    flash->addComponent<MuzzleFX>();
    // Stays hidden until WeaponFX switches it on for a shot.
    flash->setActive(false);

    engine::GameObject* tracer = engine::GameObject::create("Tracer", &muzzle);
    auto* line = tracer->addComponent<TraceFXLine>();
    // The weapon sets shootingRay before it broadcasts Activate, so a hitscan shot's ray is
    // already current when the tracer is switched on and turns along it.
    line->weapon = &weapon;
    auto* trace = tracer->addComponent<TraceFX>();
    trace->ActivityTime = 0.0f;
    // From 0.5 at 8 a frame, five steps give 40.5, just past maxZ; at 60 frames a second that fits
    // within the 0.12 seconds the tracer is shown.
    trace->minZ = 0.5f;
    trace->maxZ = 40.0f;
    trace->speed = 8.0f;
    tracer->setActive(false);

    auto* fx = owner.addComponent<WeaponFX>();
    // The two false values are randomize and resetTransform: the effect shows on every shot, and
    // it already sits under the muzzle, so WeaponFX::Start need not move it. The last value is
    // overwritten by Activate.
    fx->FXs.push_back({"flash", flash, false, false, 0.05f, 0.0f});
    fx->FXs.push_back({"tracer", tracer, false, false, 0.12f, 0.0f});

    // The casing port faces the weapon's right, so the brass flies out sideways and a little up.
    engine::GameObject* port = engine::GameObject::create("Casing port", &muzzle);
    port->transform().setLocalPosition(glm::vec3(0.0f, 0.03f, -0.15f));
    port->transform().setLocalEulerAngles(glm::vec3(-30.0f, 90.0f, 0.0f));
    auto* ejector = port->addComponent<MuffGenerator>();
    ejector->muff = engine::Prefab{kCasingTemplate};
    ejector->muffSpeed = 2.5f;
    ejector->muffRotation = glm::vec3(0.0f, 90.0f, 0.0f);

    // A source already on the weapon keeps its other settings; only playOnAwake is forced off.
    auto* source = owner.getComponent<engine::AudioSource>();
    if (!source) source = owner.addComponent<engine::AudioSource>();
    source->playOnAwake = false;
    auto* sounds = owner.addComponent<WeaponSounds>();
    sounds->fireSound = shotSound();
    sounds->reloadSound = reloadSound();
}

} // namespace game
