#pragma once
// The headless device: no window, no pixels. The service still decides visibility, produces the flat
// layer and runs the overlay frame through it.
#include "engine/render/RenderBackend.h"

#include <memory>

namespace engine {

class GuiContext;

class NullBackend final : public RenderBackend {
public:
    NullBackend();
    ~NullBackend() override;

    const char* name() const override { return "null"; }
    void drawScene(const SceneView& view) override { lastCameraCount_ = view.cameras.size(); }
    void drawOverlay(const std::vector<Draw2D::Command>& commands, glm::ivec2) override {
        lastOverlayCount_ = commands.size();
    }
    void drawFlat(const std::vector<Draw2D::Command>& commands, glm::ivec2) override {
        lastFlatCount_ = commands.size();
    }
    void guiBegin(glm::ivec2 viewport, float dt) override;
    void guiEnd() override;
    bool readPixels(Pixels&, std::string* error) override {
        if (error) *error = "running headless: there are no pixels to read";
        return false;
    }

    // What the last frame handed over, for tests.
    std::size_t lastCameraCount() const { return lastCameraCount_; }
    std::size_t lastFlatCount() const { return lastFlatCount_; }
    std::size_t lastOverlayCount() const { return lastOverlayCount_; }

private:
    std::unique_ptr<GuiContext> gui_;
    std::size_t lastCameraCount_ = 0, lastFlatCount_ = 0, lastOverlayCount_ = 0;
};

} // namespace engine
