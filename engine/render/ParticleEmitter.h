#pragma once
// Cheap low-poly effects: smoke puffs, flames, fireballs and flung chunks. A fixed pool of renderers made
// once under the emitter's object, each showing one shared mesh, so puffs batch into the renderer's
// instanced draws like any prop; every frame only moves, scales and tints the live ones. Nothing is made
// or freed once the pool exists, and its own random sequence leaves the game's draws alone.
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class MeshRenderer;

class ParticleEmitter : public Behaviour {
public:
    // Shared by every emitter that does not bring its own: a puff (a 20-sided ball) and a chunk (a box).
    static const std::shared_ptr<Mesh>& puffMesh();
    static const std::shared_ptr<Mesh>& chunkMesh();

    std::shared_ptr<Mesh> mesh; // none: the puff
    int capacity = 24;          // the pool, made on the first frame the emitter runs and kept
    bool emitting = false;      // emits `rate` a second while set
    float rate = 10.0f;
    float lifetime = 2.0f; // seconds, each puff drawn from lifetime x (1 -+ lifetimeSpread)
    float lifetimeSpread = 0.25f;
    float startSize = 0.3f; // metres across
    float endSize = 1.2f;
    float shrinkAtEnd = 0.25f; // the last share of its life over which a puff shrinks away
    glm::vec4 startColour{0.6f, 0.6f, 0.6f, 1.0f};
    glm::vec4 endColour{0.3f, 0.3f, 0.3f, 1.0f};
    glm::vec3 startEmissive{0.0f}; // its own light, not shaded: flames
    glm::vec3 endEmissive{0.0f};
    float flicker = 0.0f;                 // 0..1: how far the light dips at random, frame to frame
    glm::vec3 velocity{0.0f, 1.0f, 0.0f}; // world m/s at birth
    float spread = 0.3f;                  // m/s drawn at random in any direction on top
    glm::vec3 acceleration{0.0f};         // world m/s²: rise for smoke, gravity for chunks
    float drag = 0.0f;                    // share of speed lost a second
    float spawnRadius = 0.1f;             // births scatter within this ball round the emitter
    float spin = 0.0f;                    // degrees a second, each puff about its own axis
    bool floorBounce = false;             // chunks land on the plane y = floor and skid to rest
    float floor = 0.0f;
    int seed = 1;

    // `count` born at once (a burst); as many as the pool has free.
    void emit(int count);
    // Every live one gone at once.
    void clear();
    int aliveCount() const { return alive_; }
    // The pool, once made: its renderers, live ones first in no order.
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    // Made now rather than on the first frame (a scene builder that wants it warm).
    void warm();

    void Update() override;
    void OnDisable() override;

private:
    struct Particle {
        glm::vec3 position{0.0f}, velocity{0.0f}, axis{0.0f, 1.0f, 0.0f};
        float age = 0.0f, life = 1.0f, angle = 0.0f, sizeScale = 1.0f;
    };
    float random01();
    glm::vec3 randomInBall();
    void spawn(Particle& p);
    void show(std::size_t i, float dt);
    void takePose();

    std::vector<Particle> particles_; // the live ones are the first alive_
    std::vector<MeshRenderer*> renderers_;
    int alive_ = 0;
    float owed_ = 0.0f; // births carried from frame to frame
    std::uint32_t state_ = 0;
    glm::mat4 toLocal_{1.0f};
    glm::quat toLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 toLocalScale_{1.0f};
};

} // namespace engine
