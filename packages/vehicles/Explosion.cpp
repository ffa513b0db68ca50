/*
 * Builds a vehicle's explosion effects in advance, then sets them off once and leaves the vehicle
 * a wreck. Awake makes three emitters on child objects and a silent audio source, and explode(),
 * reached through OnEnable or a direct call, fires them. It then shoves nearby bodies, disables
 * the listed behaviours, recolours the vehicle's renderers and calls the game's hook for people.
 * Both the shove and the recolouring ask wreck() which object is the vehicle: the first to leave
 * it out, the second to paint it.
 */
#include "packages/vehicles/Explosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "packages/vehicles/VehicleDamage.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace packages {
namespace {

engine::ParticleEmitter* makeEmitter(engine::Transform& parent, const char* name) {
    return engine::GameObject::create(name, &parent)->addComponent<engine::ParticleEmitter>();
}

// The match is exact and case-sensitive: "Tyre" keeps a part called "Tyre" but not one called
// "TyreLeft".
bool named(const engine::Transform& t, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), t.gameObject().name()) != names.end();
}

// True for the root itself as well as for anything below it.
bool within(const engine::Transform& t, const engine::Transform& root) {
    for (const engine::Transform* p = &t; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

} // namespace

void Explosion::Awake() {
    engine::Transform& t = transform();
    engine::ParticleEmitter* fireball = makeEmitter(t, "Fireball");
    fireball->capacity = 26;
    fireball->lifetime = 0.9f;
    fireball->lifetimeSpread = 0.35f;
    fireball->startSize = 1.2f;
    fireball->endSize = 4.4f;
    fireball->shrinkAtEnd = 0.35f;
    fireball->startColour = {1.0f, 0.95f, 0.6f, 1.0f};
    fireball->endColour = {0.5f, 0.12f, 0.04f, 1.0f};
    fireball->startEmissive = {1.4f, 1.1f, 0.5f};
    fireball->endEmissive = {0.6f, 0.12f, 0.0f};
    fireball->flicker = 0.25f;
    fireball->velocity = {0.0f, 2.5f, 0.0f};
    fireball->spread = 7.0f;
    fireball->drag = 3.0f;
    fireball->spawnRadius = 0.8f;
    fireball->spin = 90.0f;
    fireball->seed = 41;
    fireball_ = fireball;

    engine::ParticleEmitter* debris = makeEmitter(t, "Debris");
    debris->mesh = engine::ParticleEmitter::chunkMesh();
    debris->capacity = 16;
    debris->lifetime = 3.0f;
    debris->lifetimeSpread = 0.2f;
    debris->startSize = 0.28f;
    debris->endSize = 0.22f;
    debris->shrinkAtEnd = 0.2f;
    debris->startColour = {0.12f, 0.11f, 0.1f, 1.0f};
    debris->endColour = {0.06f, 0.06f, 0.06f, 1.0f};
    debris->startEmissive = {0.9f, 0.35f, 0.05f}; // glowing hot as they fly, cooling as they land
    debris->endEmissive = {0.0f, 0.0f, 0.0f};
    debris->velocity = {0.0f, 7.0f, 0.0f};
    debris->spread = 8.0f;
    debris->acceleration = {0.0f, -9.81f, 0.0f};
    debris->spawnRadius = 0.6f;
    debris->spin = 540.0f;
    debris->floorBounce = true;
    debris->seed = 53;
    debris_ = debris;

    engine::ParticleEmitter* plume = makeEmitter(t, "Plume");
    plume->capacity = 50;
    // 11 a second living about 4 s keeps some 44 puffs in the air, just under the capacity of 50;
    // raise rate or lifetime and the capacity has to follow.
    plume->rate = 11.0f;
    plume->lifetime = 4.0f;
    plume->startSize = 0.7f;
    plume->endSize = 3.2f;
    plume->startColour = {0.14f, 0.13f, 0.13f, 0.95f};
    plume->endColour = {0.05f, 0.05f, 0.05f, 0.45f};
    plume->velocity = {0.0f, 1.6f, 0.0f};
    plume->acceleration = {0.35f, 0.45f, 0.0f};
    plume->spread = 0.45f;
    plume->drag = 0.3f;
    plume->spawnRadius = 0.5f;
    plume->spin = 30.0f;
    plume->seed = 67;
    plume_ = plume;

    auto* source = gameObject().addComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1.0f;
    source->minDistance = 8.0f;
}

void Explosion::OnEnable() {
    explode();
}

// With neither a vehicle nor a parent the explosion stands for its own wreck, so callers always
// get an object.
engine::GameObject& Explosion::wreck() const {
    if (engine::GameObject* v = vehicle.get()) return *v;
    engine::Transform* parent = transform().parent();
    return parent ? parent->gameObject() : gameObject();
}

void Explosion::explode() {
    if (exploded_) return;
    // Set before any of the work, so a call that comes back here from a disabled behaviour or from
    // hurtPeople returns at once.
    exploded_ = true;
    const glm::vec3 centre = transform().position();
    engine::GameObject& v = wreck();
    if (engine::ParticleEmitter* f = fireball_.get()) f->emit(f->capacity);
    if (engine::ParticleEmitter* d = debris_.get()) {
        // The chunks bounce at the height of the vehicle's origin, read now because it may have
        // moved since Awake.
        d->floor = v.transform().position().y;
        d->emit(d->capacity);
    }
    // A vehicle whose damage smokes keeps that smoke as its plume.
    if (engine::ParticleEmitter* p = plume_.get()) p->emitting = !v.getComponent<VehicleDamage>();
    if (auto* source = gameObject().getComponent<engine::AudioSource>(); source && clip) {
        source->clip = clip;
        source->play();
    }
    push();
    // Before burn(), so that whatever these behaviours last wrote to a renderer is painted over
    // and not written again next frame.
    for (const auto& b : switchOff)
        if (engine::Behaviour* behaviour = b.get()) behaviour->setEnabled(false);
    burn(v);
    if (hurtPeople) hurtPeople(centre, radius, peopleDamage);
}

void Explosion::push() const {
    const glm::vec3 centre = transform().position();
    const engine::Transform& own = wreck().transform();
    std::vector<engine::Rigidbody*> pushed;
    for (engine::Collider* c : engine::Physics::overlapSphere(centre, radius, engine::Physics::kAllLayers,
                                                              engine::QueryTriggers::Ignore)) {
        engine::Rigidbody* body = c->attachedRigidbody();
        if (!body || body->isKinematic() || within(body->transform(), own)) continue;
        // A body with several colliders turns up once for each; it gets a single push.
        if (std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
        pushed.push_back(body);
        const glm::vec3 away = body->position() - centre;
        const float distance = glm::length(away);
        // Measured to the body's position, not its collider, so a large body can overlap the
        // sphere and still get nothing. With radius 8 and force 600, a body 2 m away has a share
        // of 0.75 and takes 450 N s.
        const float share = std::clamp(1.0f - distance / radius, 0.0f, 1.0f);
        if (share <= 0.0f) continue;
        const glm::vec3 out = distance > 1e-3f ? away / distance : glm::vec3(0.0f);
        // The tiny extra lift keeps the sum from being zero for a body right at the centre when
        // upwardBias is 0, which normalize would turn into NaN; such a body goes straight up.
        const glm::vec3 direction = glm::normalize(out + glm::vec3(0.0f, upwardBias + 1e-4f, 0.0f));
        body->addForce(direction * force * share, engine::ForceMode::Impulse);
    }
}

void Explosion::burn(engine::GameObject& vehicle) const {
    const Explosion& s = *this;
    for (engine::MeshRenderer* r : vehicle.getComponentsInChildren<engine::MeshRenderer>(true)) {
        bool keep = false, glass = false;
        // Climbs from the renderer up to and including the vehicle, so a name on a parent part
        // covers all below it. Where both lists match, keeping wins over glass.
        for (const engine::Transform* p = &r->transform(); p && p != vehicle.transform().parent();
             p = p->parent()) {
            // Effects keep their own colours; so do the parts named to keep.
            if (p->gameObject().getComponent<engine::ParticleEmitter>() || named(*p, s.keepParts))
                keep = true;
            if (named(*p, s.glassParts)) glass = true;
        }
        if (keep) continue;
        if (glass) {
            r->colour = s.blackGlass;
        } else {
            // A trace of the paint survives under the soot.
            const glm::vec4 paint = r->colour;
            // Full red paint, 1.0, ends at 0.075 + 0.04 = 0.115 in the red channel.
            r->colour = s.charcoal + glm::vec4(glm::vec3(paint) * 0.04f, 0.0f);
            r->colour.a = 1.0f;
        }
        r->emissive = glm::vec3(0.0f);
    }
}

} // namespace packages

using packages::Explosion;
DT_REGISTER(Explosion, engine::Behaviour) {
    DT_FIELDS(c, radius, force, upwardBias, peopleDamage, vehicle, keepParts, glassParts, charcoal,
              blackGlass);
    DT_OPS(c, explode);
    c.property("exploded", [](const Explosion& e) { return e.exploded(); });
}
