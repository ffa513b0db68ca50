#pragma once
// A stand-in person for the ragdoll gallery, tests and benchmarks: the skeleton a Ragdoll reads, standing
// on its object's origin and facing +Z, with a box drawn along each bone. Each bone's +Y runs towards its
// child, as the skeleton asks; the arms hang by the sides.
#include "engine/core/GameObject.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace content {

class RagdollDummy {
public:
    struct Options {
        float height = 1.75f;
        glm::vec4 colour{0.75f, 0.45f, 0.3f, 1.0f};
        bool meshes = true; // false: bones only, for tests and benchmarks without a renderer
    };
    // The person's root, with a Ragdoll on it (its rest pose taken once the person is built).
    static engine::GameObject* build(const std::string& name, const glm::vec3& position, float yawDegrees,
                                     const Options& options);
    static engine::GameObject* build(const std::string& name, const glm::vec3& position,
                                     float yawDegrees = 0.0f) {
        return build(name, position, yawDegrees, Options{});
    }
};

} // namespace content
