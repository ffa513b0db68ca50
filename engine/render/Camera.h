#pragma once
// A view into the world: perspective projection from its transform (looking along +Z, Y up), the
// conversions between world, viewport (0..1) and screen pixels (origin bottom-left), and its view volume.
#include "engine/core/Component.h"
#include "engine/render/Plane.h"
#include "engine/render/Ray.h"

#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <vector>

namespace engine {

class Texture;

enum class CameraClear { Colour, DepthOnly, Nothing };

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f; // cameras draw from the lowest depth up
    glm::vec4 clearColour{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClear clear = CameraClear::Colour;
    int cullingMask = -1; // bit per layer; visibility and drawing skip renderers on layers left out
    // A parallel projection `orthographicSize` high above and below the centre (half the view's height).
    bool orthographic = false;
    float orthographicSize = 5.0f;
    // Draws into this render target (Texture::renderTarget) instead of the screen, before the screen's
    // cameras; its pixel size and aspect are the target's.
    std::shared_ptr<Texture> targetTexture;
    // Whether what this camera sees counts as seen for OnBecameVisible/OnBecameInvisible. A map camera
    // looking down on the whole district must not keep far things "in view".
    bool countsForVisibility = true;

    // The first enabled camera on an object tagged "MainCamera", else the first drawing to the screen,
    // else the first enabled camera.
    static Camera* main();
    // Enabled cameras on active objects, in the order they draw.
    static std::vector<Camera*> allCameras();

    // Width over height of the render target, unless set by hand.
    float aspect() const;
    void setAspect(float a) { aspectOverride_ = a; }
    void resetAspect() { aspectOverride_ = 0.0f; }
    glm::ivec2 pixelSize() const;
    int pixelWidth() const { return pixelSize().x; }
    int pixelHeight() const { return pixelSize().y; }

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Left, right, bottom, top, near, far; normals point into the volume.
    std::array<Plane, 6> calculateFrustumPlanes() const;
    bool canSee(const Bounds& b) const;

    // Viewport and screen points carry, in z, the distance in front of the camera along its forward axis.
    glm::vec3 worldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 viewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 screenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 screenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 viewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point; z of the point is ignored.
    Ray viewportPointToRay(const glm::vec3& viewport) const;
    Ray screenPointToRay(const glm::vec3& screen) const;

    // Register with the render service; a subclass that overrides them calls these too.
    void Awake() override;
    void OnDestroy() override;

private:
    float aspectOverride_ = 0.0f;
};

} // namespace engine
