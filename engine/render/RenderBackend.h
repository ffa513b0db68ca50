#pragma once
// What the render service asks of a device: draw the scene and the flat layer, run the overlay frame,
// hand over the pixels. The null backend does the bookkeeping only; the OpenGL one draws in a window.
#include "engine/render/Draw2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/ShadowCascades.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Renderer;

// One directional light (the sun, with its shadows), ambient light, linear distance fog and the sky
// for the whole scene.
struct SceneLighting {
    glm::vec3 lightDirection{-0.3f, -1.0f, 0.45f}; // the way the light travels
    glm::vec3 lightColour{1.0f, 0.96f, 0.88f};
    glm::vec3 ambient{0.35f, 0.38f, 0.45f};
    bool fog = true;
    // Also the sky's colour at the horizon, so that the far edge of the city dissolves into it.
    glm::vec3 fogColour{0.62f, 0.70f, 0.80f};
    float fogStart = 120.0f, fogEnd = 600.0f;
    // A perspective camera that clears to colour shows the sky instead: zenith to horizon above, the
    // ground's haze below, and the sun's disc where the light comes from.
    bool sky = true;
    glm::vec3 skyZenith{0.24f, 0.42f, 0.72f};
    glm::vec3 skyGround{0.47f, 0.49f, 0.50f};
    glm::vec3 sunColour{1.0f, 0.95f, 0.82f};
    float sunSize = 1.2f; // angular radius, degrees
    // The sun's shadows over the first `shadowDistance` metres of every perspective screen camera.
    bool shadows = true;
    float shadowDistance = 90.0f;
    int shadowCascades = 3;      // 1..3
    int shadowResolution = 1024; // texels a side, each cascade
    float shadowStrength = 1.0f; // 0: no darkening at all
};

// What one camera draws this frame, as the render service worked it out.
struct CameraPass {
    Camera* camera = nullptr;
    DrawList list;
    bool sky = false;
    ShadowCascades cascades; // count 0: no shadows
    std::array<DrawList, ShadowCascades::kMaxCascades> casters;
};

struct SceneView {
    std::span<Camera* const> cameras;     // enabled, in drawing order: render targets first
    std::span<Renderer* const> renderers; // active and enabled
    const SceneLighting& lighting;
    glm::ivec2 viewport;
    std::span<const CameraPass> passes; // one for each of `cameras`
};

// Rows top first, RGBA8.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // Step 1: window events into the input feed.
    virtual void pollEvents() {}
    // The drawable size when the device decides it (a window); nullopt keeps the service's own size.
    virtual std::optional<glm::ivec2> surfaceSize() const { return std::nullopt; }
    virtual void drawScene(const SceneView&) {}
    // The scene's draw calls the device itself issued in the last drawScene; -1 when it issues none.
    virtual int sceneDrawCalls() const { return -1; }
    virtual void drawFlat(const std::vector<Draw2D::Command>&, glm::ivec2 /*viewport*/) {}
    // The immediate-mode overlay of the OnGUI pass, drawn like the flat layer but over it.
    virtual void drawOverlay(const std::vector<Draw2D::Command>& commands, glm::ivec2 viewport) {
        drawFlat(commands, viewport);
    }
    // Around the OnGUI pass; both run headless too, so overlay code behaves the same.
    virtual void guiBegin(glm::ivec2 viewport, float deltaSeconds) = 0;
    virtual void guiEnd() = 0;
    // The frame just drawn; false (and `error`) when there are no pixels to read.
    virtual bool readPixels(Pixels& out, std::string* error) = 0;
};

} // namespace engine
