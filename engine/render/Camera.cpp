#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

Camera* Camera::main() {
    auto cams = allCameras();
    // allCameras is in drawing order; "first" here means the first made, as a scene lists them.
    std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
        return a->creationIndex() < b->creationIndex();
    });
    for (auto* c : cams)
        if (c->compareTag("MainCamera")) return c;
    // Untagged, the main camera is still one that draws to the screen, not a map or mirror drawing
    // into a texture, unless there is no other.
    for (auto* c : cams)
        if (!c->targetTexture) return c;
    return cams.empty() ? nullptr : cams.front();
}

std::vector<Camera*> Camera::allCameras() {
    if (!Engine::hasCurrent()) return {};
    auto* s = Engine::current().service<RenderService>();
    return s ? s->enabledCameras() : std::vector<Camera*>{};
}

glm::ivec2 Camera::pixelSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    auto* s = Engine::hasCurrent() ? Engine::current().service<RenderService>() : nullptr;
    return s ? s->viewportSize() : RenderService::kDefaultSize;
}

float Camera::aspect() const {
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    const glm::ivec2 px = pixelSize();
    return px.y > 0 ? static_cast<float>(px.x) / static_cast<float>(px.y) : 1.0f;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    // Scale on the camera's object does not stretch the view.
    const Transform& t = transform();
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    return glm::inverse(cameraToWorldMatrix());
}

glm::mat4 Camera::projectionMatrix() const {
    // Left-handed view space looks down +Z, which is what OpenGL's clip space expects after this.
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

std::array<Plane, 6> Camera::calculateFrustumPlanes() const {
    return planesFromMatrix(viewProjectionMatrix());
}

bool Camera::canSee(const Bounds& b) const {
    return testPlanesAABB(calculateFrustumPlanes(), b);
}

glm::vec3 Camera::worldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // A point in the camera's own plane has no projection; put it at the centre rather than divide by 0.
    if (std::abs(clip.w) < 1e-7f) return {0.5f, 0.5f, view.z};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::viewportToWorldPoint(const glm::vec3& vp) const {
    if (orthographic) {
        const glm::vec3 view((vp.x * 2.0f - 1.0f) * orthographicSize * aspect(),
                             (vp.y * 2.0f - 1.0f) * orthographicSize, vp.z);
        return glm::vec3(cameraToWorldMatrix() * glm::vec4(view, 1.0f));
    }
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 view((vp.x * 2.0f - 1.0f) * t * aspect() * vp.z, (vp.y * 2.0f - 1.0f) * t * vp.z, vp.z);
    return glm::vec3(cameraToWorldMatrix() * glm::vec4(view, 1.0f));
}

glm::vec3 Camera::screenToViewportPoint(const glm::vec3& s) const {
    const glm::vec2 px = glm::vec2(pixelSize());
    return {px.x > 0 ? s.x / px.x : 0.0f, px.y > 0 ? s.y / px.y : 0.0f, s.z};
}

glm::vec3 Camera::viewportToScreenPoint(const glm::vec3& v) const {
    const glm::vec2 px = glm::vec2(pixelSize());
    return {v.x * px.x, v.y * px.y, v.z};
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(const glm::vec3& vp) const {
    const glm::vec3 origin = viewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    const glm::vec3 further = viewportToWorldPoint({vp.x, vp.y, nearClipPlane + 1.0f});
    return Ray(origin, further - origin);
}

Ray Camera::screenPointToRay(const glm::vec3& screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

void Camera::Awake() {
    Engine::current().ensureService<RenderService>().addCamera(*this);
}

void Camera::OnDestroy() {
    if (auto* s = Engine::current().service<RenderService>()) s->removeCamera(*this);
}

} // namespace engine

using engine::Camera;
DT_REGISTER(Camera, engine::Behaviour) {
    engine::Registry::instance().enumType<engine::CameraClear>(
        "CameraClear", {{"Colour", 0}, {"DepthOnly", 1}, {"Nothing", 2}});
    DT_FIELDS(c, fieldOfView, nearClipPlane, farClipPlane, depth, clearColour, clear, cullingMask,
              orthographic, orthographicSize, countsForVisibility);
    c.property("aspect", [](Camera& cam) { return cam.aspect(); });
    c.property("pixelWidth", [](Camera& cam) { return cam.pixelWidth(); });
    c.property("pixelHeight", [](Camera& cam) { return cam.pixelHeight(); });
    c.staticProperty("main", [] { return engine::Ref<Camera>(Camera::main()); });
}

// A ray is a value inside other classes' fields (a weapon's aim); the console walks into it.
using engine::Ray;
DT_REGISTER(Ray, void) {
    DT_FIELDS(c, origin, direction);
}
