#pragma once
// The OpenGL 3.3 device in an SDL window: lit meshes per camera, then the flat layer (quads, fills,
// text), then the ImGui overlay. The frame is presented at the start of the next one, so the back
// buffer still holds it for a screenshot in between.
#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

class GlBackend final : public RenderBackend {
public:
    // nullptr (and `error`) when no window or context can be had.
    static std::unique_ptr<GlBackend> open(int width, int height, const std::string& title,
                                           std::string* error = nullptr);
    ~GlBackend() override;

    const char* name() const override { return "opengl"; }
    void pollEvents() override;
    std::optional<glm::ivec2> surfaceSize() const override;
    void drawScene(const SceneView& view) override;
    int sceneDrawCalls() const override;
    void drawFlat(const std::vector<Draw2D::Command>& commands, glm::ivec2 viewport) override;
    void guiBegin(glm::ivec2 viewport, float deltaSeconds) override;
    void guiEnd() override;
    bool readPixels(Pixels& out, std::string* error) override;

    struct Impl;

private:
    explicit GlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
