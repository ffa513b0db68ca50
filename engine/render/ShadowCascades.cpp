#include "engine/render/ShadowCascades.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void ShadowCascades::fit(const Camera& camera, const glm::vec3& lightDirection, float distance, int count,
                         int resolution) {
    count_ = std::clamp(count, 1, kMaxCascades);
    const float nearest = std::max(camera.nearClipPlane, 0.01f);
    const float farthest = std::max(std::min(distance, camera.farClipPlane), nearest * 2.0f);
    const float tanV = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float tanH = tanV * camera.aspect();
    // Radial spread of a slice's corners per metre of depth.
    const float spread = std::sqrt(tanV * tanV + tanH * tanH);
    const glm::mat4 toWorld = camera.cameraToWorldMatrix();

    glm::vec3 dir =
        glm::length(lightDirection) > 1e-6f ? glm::normalize(lightDirection) : glm::vec3(0, -1, 0);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAtRH(glm::vec3(0.0f), dir, up);

    float sliceNear = nearest;
    for (int i = 0; i < count_; ++i) {
        // Mostly logarithmic slices: the near one stays sharp, the far ones reach.
        const float t = static_cast<float>(i + 1) / static_cast<float>(count_);
        const float even = nearest + (farthest - nearest) * t;
        const float logarithmic = nearest * std::pow(farthest / nearest, t);
        const float sliceFar = i + 1 == count_ ? farthest : even * 0.15f + logarithmic * 0.85f;

        // The smallest sphere around the slice's corners: its centre lies on the view axis, and it is
        // the same whatever way the camera faces.
        const float a = sliceNear, b = sliceFar, ra = a * spread, rb = b * spread;
        float centre = (b * b + rb * rb - a * a - ra * ra) / (2.0f * (b - a));
        centre = std::clamp(centre, a, b);
        float radius = std::sqrt((b - centre) * (b - centre) + rb * rb);
        radius = std::ceil(radius * 4.0f) / 4.0f;

        const glm::vec3 world = glm::vec3(toWorld * glm::vec4(0.0f, 0.0f, centre, 1.0f));
        glm::vec3 inLight = glm::vec3(lightView * glm::vec4(world, 1.0f));
        const float texel = 2.0f * radius / static_cast<float>(std::max(resolution, 1));
        inLight.x = std::floor(inLight.x / texel) * texel;
        inLight.y = std::floor(inLight.y / texel) * texel;
        // The light looks down its -Z; depth runs from the casters' reach behind the slice to its far side.
        const float zNear = -inLight.z - radius - kCasterReach, zFar = -inLight.z + radius;
        const glm::mat4 projection = glm::orthoRH_NO(inLight.x - radius, inLight.x + radius,
                                                     inLight.y - radius, inLight.y + radius, zNear, zFar);
        ShadowCascade& c = cascades_[static_cast<std::size_t>(i)];
        c.viewProjection = projection * lightView;
        c.planes = planesFromMatrix(c.viewProjection);
        c.splitFar = sliceFar;
        c.texelWorld = texel;
        sliceNear = sliceFar;
    }
}

} // namespace engine
