/*
 * Simulates a fixed pool of particles in world space and shows them through child objects with a
 * MeshRenderer. Update() creates births through emit(), then ages, moves and removes particles;
 * both use show() to write a particle's look and place to its renderer. show() relies on the
 * emitter pose cached by takePose(), so that must run first. particles_[i] and renderers_[i]
 * belong together, and the first alive_ entries are the live ones.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Flat-faced, so a puff reads as a low-poly ball rather than a smooth one.
std::shared_ptr<Mesh> makeIcosahedron() {
    // The golden ratio: with it, these twelve corners form a regular icosahedron.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    const std::array<glm::vec3, 12> corner = {glm::vec3(-1, t, 0), {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                              {0, -1, t},          {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                              {t, 0, -1},          {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // Corners are not shared: 20 faces * 3 gives 60 vertices, each with its face's normal.
    std::vector<glm::vec3> v, n;
    std::vector<std::uint32_t> idx;
    for (const auto& f : faces) {
        // Unit diameter, like Mesh::sphere's default.
        glm::vec3 a = glm::normalize(corner[f[0]]) * 0.5f, b = glm::normalize(corner[f[1]]) * 0.5f,
                  c = glm::normalize(corner[f[2]]) * 0.5f;
        glm::vec3 face = glm::cross(b - a, c - a);
        // The solid is centred on the origin, so a + b + c points outwards; a face against it is
        // turned around.
        if (glm::dot(face, a + b + c) < 0.0f) {
            std::swap(b, c);
            face = -face;
        }
        const glm::vec3 normal = glm::normalize(face);
        for (const glm::vec3& p : {a, b, c}) {
            idx.push_back(static_cast<std::uint32_t>(v.size()));
            v.push_back(p);
            n.push_back(normal);
        }
    }
    return Mesh::fromArrays(std::move(v), std::move(idx), std::move(n), "puff");
}

} // namespace

// Built on first use and shared by the emitters, so their puffs can be drawn in the same instanced
// draw.
const std::shared_ptr<Mesh>& ParticleEmitter::puffMesh() {
    static const std::shared_ptr<Mesh> mesh = makeIcosahedron();
    return mesh;
}

const std::shared_ptr<Mesh>& ParticleEmitter::chunkMesh() {
    static const std::shared_ptr<Mesh> mesh = Mesh::box();
    return mesh;
}

// The seed is read at the first draw, while state_ is still 0; changing it later has no effect on
// a running sequence. A state of 0 must be replaced, because the shifts would keep it at 0.
float ParticleEmitter::random01() {
    // xorshift32: its own sequence, so effects never shift the game's seeded draws.
    if (state_ == 0) state_ = seed ? static_cast<std::uint32_t>(seed) : 0x9e3779b9u;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result can reach 0 but not 1.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

// Draws points in a cube until one falls inside the unit ball, which keeps the spread even. About
// 52% of tries succeed, so eight misses in a row are rare, around 0.3%, and then give the centre.
glm::vec3 ParticleEmitter::randomInBall() {
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p(random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f);
        if (glm::dot(p, p) <= 1.0f) return p;
    }
    return glm::vec3(0.0f);
}

// Builds the whole pool up front, so births only switch renderers on. Once it exists this returns
// at once, so a later change of capacity or mesh is not picked up here.
void ParticleEmitter::warm() {
    if (!renderers_.empty() || capacity <= 0) return;
    particles_.resize(static_cast<std::size_t>(capacity));
    renderers_.reserve(static_cast<std::size_t>(capacity));
    const std::shared_ptr<Mesh>& shape = mesh ? mesh : puffMesh();
    for (int i = 0; i < capacity; ++i) {
        GameObject* o = GameObject::create("Particle", &transform());
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = shape;
        r->castShadows = false;
        r->setEnabled(false);
        renderers_.push_back(r);
    }
}

void ParticleEmitter::spawn(Particle& p) {
    p.position = transform().position() + randomInBall() * spawnRadius;
    p.velocity = velocity + randomInBall() * spread;
    p.age = 0.0f;
    // A lifetime of 2 with a spread of 0.25 gives 1.5 to 2.5 seconds. The lower limit keeps the
    // division by p.life in show() valid.
    p.life = std::max(0.05f, lifetime * (1.0f + (random01() * 2.0f - 1.0f) * lifetimeSpread));
    const glm::vec3 axis = randomInBall();
    // A vector this close to zero has no usable direction to normalise, so Y is used.
    p.axis = glm::dot(axis, axis) > 1e-4f ? glm::normalize(axis) : glm::vec3(0, 1, 0);
    p.angle = random01() * 6.2831853f;
    p.sizeScale = 0.8f + 0.4f * random01();
}

// Caches the inverse pose once for a whole batch instead of working it out per particle. Call it
// again whenever the emitter may have moved.
void ParticleEmitter::takePose() {
    const Transform& t = transform();
    toLocal_ = t.worldToLocalMatrix();
    toLocalRotation_ = glm::inverse(t.rotation());
    const glm::vec3 scale = t.lossyScale();
    // Cancels the emitter's own scale so particles keep their world size: a scale of 2 gives 0.5.
    // The limit avoids dividing by a zero scale.
    toLocalScale_ = glm::vec3(1.0f) / glm::max(glm::abs(scale), glm::vec3(1e-6f));
}

void ParticleEmitter::emit(int count) {
    warm();
    takePose();
    // Births that do not fit are dropped, not queued: with 95 of 100 alive, emit(10) adds 5.
    const int free = static_cast<int>(particles_.size()) - alive_;
    for (int i = 0; i < std::min(count, free); ++i) {
        spawn(particles_[static_cast<std::size_t>(alive_)]);
        renderers_[static_cast<std::size_t>(alive_)]->setEnabled(true);
        // Places the particle right away with a zero step; otherwise the renderer would still have
        // the pose of its previous use.
        show(static_cast<std::size_t>(alive_), 0.0f);
        ++alive_;
    }
}

void ParticleEmitter::clear() {
    for (int i = 0; i < alive_; ++i)
        renderers_[static_cast<std::size_t>(i)]->setEnabled(false);
    alive_ = 0;
    // Drops the fraction of a birth still owed, so a restart begins from zero.
    owed_ = 0.0f;
}

void ParticleEmitter::OnDisable() {
    clear();
}

// Particle i's pose, size and colours follow from its age; dt only advances the spin.
void ParticleEmitter::show(std::size_t i, float dt) {
    Particle& p = particles_[i];
    MeshRenderer& r = *renderers_[i];
    const float k = std::clamp(p.age / p.life, 0.0f, 1.0f);
    float size = (startSize + (endSize - startSize) * k) * p.sizeScale;
    // Scales down to nothing over the last part of life: with shrinkAtEnd 0.25 and k = 0.9 the
    // factor is 0.1 / 0.25 = 0.4.
    if (shrinkAtEnd > 0.0f && k > 1.0f - shrinkAtEnd) size *= (1.0f - k) / shrinkAtEnd;
    p.angle += glm::radians(spin) * dt;
    // Puffs live in world space under the emitter: brought into its space with the frame's one inverse.
    Transform& t = r.transform();
    t.setLocalPosition(glm::vec3(toLocal_ * glm::vec4(p.position, 1.0f)));
    t.setLocalRotation(toLocalRotation_ * glm::angleAxis(p.angle, p.axis));
    t.setLocalScale(glm::vec3(std::max(size, 0.0f)) * toLocalScale_);
    r.colour = startColour + (endColour - startColour) * k;
    glm::vec3 light = startEmissive + (endEmissive - startEmissive) * k;
    // A flicker of 0.3 dims the light by up to 30%, drawn anew at every call from the same
    // sequence that spawn() uses.
    if (flicker > 0.0f) light *= 1.0f - flicker * random01();
    r.emissive = light;
}

void ParticleEmitter::Update() {
    const float dt = Time::deltaTime();
    // With none alive this can wait, as emit() takes the pose itself before showing a newborn.
    if (alive_ > 0) takePose();
    if (emitting && rate > 0.0f && dt > 0.0f) {
        // Carries fractions over between frames: a rate of 30 at 60 frames a second adds 0.5 each
        // time, so one is born every second frame.
        owed_ += rate * dt;
        const int births = static_cast<int>(owed_);
        owed_ -= static_cast<float>(births);
        emit(births);
    }
    // The share of speed left after this step: drag 2 and dt 0.1 keep 0.8. Stopping at 0 prevents
    // a long step from reversing the motion.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (int i = 0; i < alive_;) {
        const auto at = static_cast<std::size_t>(i);
        Particle& p = particles_[at];
        p.age += dt;
        if (p.age >= p.life) {
            // The last live one takes this slot, so the live ones stay packed at the front.
            --alive_;
            const auto last = static_cast<std::size_t>(alive_);
            std::swap(particles_[at], particles_[last]);
            // The renderers swap along with the particles to keep the pairs together; the dead
            // one's renderer is then at `last` and is switched off. i stays put, because the
            // particle moved into this slot has not been updated yet.
            std::swap(renderers_[at], renderers_[last]);
            renderers_[last]->setEnabled(false);
            continue;
        }
        // Velocity changes first, and the new value moves the particle.
        p.velocity = (p.velocity + acceleration * dt) * keep;
        p.position += p.velocity * dt;
        if (floorBounce && p.position.y < floor) {
            // `floor` is a world height, like p.position. A fall at 4 comes back up at 1.2, and
            // sideways speed drops to 60%.
            p.position.y = floor;
            p.velocity.y = -p.velocity.y * 0.3f;
            p.velocity.x *= 0.6f;
            p.velocity.z *= 0.6f;
        }
        show(at, dt);
        ++i;
    }
}

} // namespace engine

using engine::ParticleEmitter;
DT_REGISTER(ParticleEmitter, engine::Behaviour) {
    DT_FIELDS(c, capacity, emitting, rate, lifetime, lifetimeSpread, startSize, endSize, shrinkAtEnd,
              startColour, endColour, startEmissive, endEmissive, flicker, velocity, spread, acceleration,
              drag, spawnRadius, spin, floorBounce, floor, seed);
    DT_OPS(c, emit, clear, warm);
    c.property("aliveCount", [](const ParticleEmitter& e) { return e.aliveCount(); });
}
