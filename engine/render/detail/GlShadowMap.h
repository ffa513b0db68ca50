#pragma once
// The sun's cascaded shadow map: one depth layer per cascade, drawn from each cascade's casters with
// instancing, then sampled with depth comparison (filtered over neighbouring texels) by the mesh shader.
#include "engine/render/RenderBackend.h"
#include "engine/render/detail/GlProgram.h"

#include <array>
#include <functional>

namespace engine {

class GlInstanceBuffer;
class Mesh;

class GlShadowMap {
public:
    GlShadowMap() = default;
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;
    ~GlShadowMap();

    bool open(std::string* error);
    // Draws every cascade of `pass` and returns the draw calls it took; `bindMesh` binds a mesh's vertex
    // array and gives its index count; `firsts` are where each cascade's casters start in `instances`.
    int render(const CameraPass& pass, int resolution, const GlInstanceBuffer& instances,
               const std::array<std::uint32_t, ShadowCascades::kMaxCascades>& firsts,
               const std::function<GLsizei(const Mesh&)>& bindMesh);
    GLuint texture() const { return texture_; }

private:
    void allocate(int resolution);
    GlProgram program_;
    GLint viewProjection_ = -1;
    GLuint texture_ = 0;
    std::array<GLuint, ShadowCascades::kMaxCascades> framebuffers_{};
    int resolution_ = 0;
};

} // namespace engine
