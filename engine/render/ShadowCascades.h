#pragma once
// Where the sun's shadow maps look: the camera's view, out to the shadow distance, cut into slices
// that grow with distance; each slice gets an orthographic view along the light that holds it. The
// view keeps its size whatever way the camera turns and moves in whole shadow-map texels, so shadow
// edges stand still instead of shimmering as the camera moves.
#include "engine/render/Plane.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace engine {

class Camera;

struct ShadowCascade {
    glm::mat4 viewProjection{1.0f};
    std::array<Plane, 6> planes{};
    float splitFar = 0.0f;   // view depth where the next cascade takes over
    float texelWorld = 0.0f; // the world size of one shadow-map texel
};

class ShadowCascades {
public:
    static constexpr int kMaxCascades = 3;
    // How far behind a slice (towards the sun) casters are still caught: a tall building outside the
    // view still throws its shadow into it.
    static constexpr float kCasterReach = 200.0f;

    // `count` 1..kMaxCascades slices over `distance` metres of the camera's view.
    void fit(const Camera& camera, const glm::vec3& lightDirection, float distance, int count,
             int resolution);

    void clear() { count_ = 0; }
    int count() const { return count_; }
    const ShadowCascade& operator[](int i) const { return cascades_[static_cast<std::size_t>(i)]; }

private:
    std::array<ShadowCascade, kMaxCascades> cascades_{};
    int count_ = 0;
};

} // namespace engine
