#pragma once
// The engine's rendering: cameras and renderers register here, visibility is decided at step 6, and
// at step 7 the backend draws the scene, the flat layer and the overlay. Without a window the null
// backend keeps all of it except the pixels.
#include "engine/core/Service.h"
#include "engine/render/Plane.h"
#include "engine/render/RenderBackend.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Engine;
class RenderGroup;
class Renderer;
class Transform;

class RenderService final : public EngineService {
public:
    static constexpr glm::ivec2 kDefaultSize{1280, 720};

    RenderService(); // headless, kDefaultSize
    explicit RenderService(std::unique_ptr<RenderBackend> backend, glm::ivec2 size = kDefaultSize);
    ~RenderService() override;

    // Entry points for the app. installWindow fails (false, `error`) when no display can be opened; the
    // engine then keeps whatever render service it had.
    static bool installWindow(Engine& engine, int width, int height, const std::string& title,
                              std::string* error = nullptr);
    static RenderService& installHeadless(Engine& engine, int width, int height);

    void setBackend(std::unique_ptr<RenderBackend> backend);
    const RenderBackend& backend() const { return *backend_; }
    bool headless() const;

    // The render target's size in pixels: the window's drawable, or the size set for headless runs.
    glm::ivec2 viewportSize() const { return viewport_; }
    void setViewportSize(glm::ivec2 size);

    SceneLighting& lighting() { return lighting_; }

    // Renderers of one mesh and material drawn as one instanced batch (on), or each on its own: the
    // same picture either way, which tests compare.
    void setBatching(bool on) { batching_ = on; }
    bool batching() const { return batching_; }
    // This frame's passes, one per enabled camera in drawing order.
    std::span<const CameraPass> passes() const { return {passes_.data(), passCount_}; }

    // Writes the last drawn frame to a PNG now; headless there are no pixels and it says so.
    bool screenshot(const std::filesystem::path& file, std::string* error = nullptr);
    // Takes a screenshot once the drawing of this frame (or the next, between frames) is done. The
    // outcome is logged and kept in lastScreenshotError() (empty on success).
    void requestScreenshot(std::filesystem::path file);
    bool screenshotPending() const { return !pendingShot_.empty(); }
    const std::string& lastScreenshotError() const { return lastShotError_; }

    std::vector<Camera*> enabledCameras() const;
    // The same into a list the caller keeps.
    void collectEnabledCameras(std::vector<Camera*>& out) const;
    std::size_t rendererCount() const;

    // Frame hooks.
    void onInput() override;
    void onVisibility() override;
    void onRender() override;
    void onGUIBegin() override;
    void onGUIEnd() override;

    // --- used by Camera and Renderer ---
    void addCamera(Camera& c);
    void removeCamera(Camera& c);
    void addRenderer(Renderer& r);
    void removeRenderer(Renderer& r);
    void addGroup(RenderGroup& g);
    void removeGroup(RenderGroup& g);

    // Whether a box on those layers is inside any enabled camera's view volume or shadow volume as the
    // cameras stand now (worked out once a frame, at the first question): what is not may skip work
    // whose only use is to be seen, as posing a person nobody can see.
    bool mayBeDrawn(const Bounds& b, int layerBits);
    // From the nearest camera whose view counts as seen; a large number when there is none.
    float distanceToNearestEye(const glm::vec3& p);

private:
    // A camera as the visibility step sees it: its view volume worked out once for the whole pass.
    struct CameraView {
        int cullingMask;
        std::array<Plane, 6> planes;
    };
    // A camera's view volume something must be inside to be drawn, or throw its shadow into (a camera
    // drawing the sun's shadows).
    struct DrawVolume {
        int cullingMask;
        std::array<Plane, 6> planes;
        bool shadows;
    };
    // The box and the space its shadow falls in, down to a body's height below its bottom.
    Bounds shadowReach(const Bounds& b) const;
    // Whether a handler of some component ran (one that may have changed what is drawn). A renderer of a
    // culled group is out of every view without a look at its bounds.
    bool evaluate(Renderer& r, RenderGroup* group);
    void refreshVolumes();
    bool insideVolumes(const Bounds& b, int layerBits) const;
    void regroup();
    void syncScreen();
    glm::ivec2 syncedScreen_{0, 0};

    std::unique_ptr<RenderBackend> backend_;
    glm::ivec2 viewport_;
    SceneLighting lighting_;
    std::vector<Camera*> cameras_;
    // In the order they were added. A removed renderer leaves a null slot, closed up at the start of the
    // next pass, so a whole scene unloads in linear time and the order never changes.
    std::vector<Renderer*> renderers_;
    bool holes_ = false;
    void closeHoles();
    bool holds(const Renderer& r) const;
    // Kept from frame to frame so that a frame allocates nothing.
    std::vector<Camera*> frameCameras_;
    std::vector<CameraView> views_;
    std::vector<DrawVolume> volumes_;
    std::vector<glm::vec3> eyes_;
    long volumesFrame_ = -1;
    // The groups, and for each renderer's slot the innermost group above it (null: none). Worked out
    // again when renderers or groups come and go or the hierarchy changes shape.
    std::vector<RenderGroup*> groups_;
    std::vector<RenderGroup*> groupOf_;
    std::vector<RenderGroup*> groupOrder_;
    std::vector<Transform*> walk_;
    bool regroup_ = false;
    std::uint64_t groupEpoch_ = 0;
    std::vector<Renderer*> drawn_;
    std::vector<DrawSource> sources_;
    // The visibility step walks the renderers once and gathers what is drawn on the way (drawn_ and
    // sources_), while they are at hand; the render step takes that as it is unless a visibility handler
    // ran in between, which may have moved, changed or switched off anything.
    bool gathered_ = false;
    std::vector<CameraPass> passes_; // only grows; the first passCount_ are this frame's
    std::size_t passCount_ = 0;
    bool batching_ = true;
    std::filesystem::path pendingShot_;
    std::string lastShotError_;
};

} // namespace engine
