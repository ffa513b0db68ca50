/*
 * Draws the depth of the shadow casters as the light sees them, one layer of a depth texture array
 * per cascade. open builds the program and a tiny store; render resizes that store when needed,
 * then draws each cascade's batches instanced. The caller must have put the casters' records in
 * the instance buffer beforehand and pass the start of each cascade's list in `firsts`.
 */
#include "engine/render/detail/GlShadowMap.h"

#include "engine/render/Mesh.h"
#include "engine/render/detail/GlInstanceBuffer.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace engine {

GlShadowMap::~GlShadowMap() {
    // GL ignores zero names, so this needs no check when open never got as far as making them.
    glDeleteFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GlShadowMap::open(std::string* error) {
    if (!program_.build("shadow", error)) return false;
    viewProjection_ = program_.at("uLightViewProjection");
    // A single texel is enough for the texture and framebuffers to exist before the first render.
    allocate(1);
    return true;
}

void GlShadowMap::allocate(int resolution) {
    // render calls this each time, so storage is only remade when the resolution changes.
    if (resolution == resolution_) return;
    resolution_ = resolution;
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, resolution, resolution,
                 ShadowCascades::kMaxCascades, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of a comparison sampler blends the four nearest texels' results: with the 3x3
    // taps of the shader, edges come out soft instead of stair-stepped.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the outcome of a comparison, not a depth: 1 where the reference is no
    // farther than the stored depth, which means lit.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    // The names are made together, so the first one speaks for all.
    if (!framebuffers_[0])
        glGenFramebuffers(static_cast<GLsizei>(framebuffers_.size()), framebuffers_.data());
    for (std::size_t i = 0; i < framebuffers_.size(); ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[i]);
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, texture_, 0, static_cast<GLint>(i));
        // There is no colour attachment, and desktop GL 3.3 calls a framebuffer incomplete if its
        // draw or read buffer names a missing one.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

int GlShadowMap::render(const CameraPass& pass, int resolution, const GlInstanceBuffer& instances,
                        const std::array<std::uint32_t, ShadowCascades::kMaxCascades>& firsts,
                        const std::function<GLsizei(const Mesh&)>& bindMesh) {
    allocate(std::clamp(resolution, 64, 4096));
    glUseProgram(program_.id());
    glViewport(0, 0, resolution_, resolution_);
    glEnable(GL_DEPTH_TEST);
    // Clearing depth obeys this mask too; left off, the glClear below would keep the old depths.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces cast (a wall of one quad still shades), and the depth drawn is pushed away from the
    // light by the surface's slope: a face at a grazing angle to the sun needs the most.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // The first factor scales with the slope; the second adds a small constant, so a face square
    // to the light is pushed back as well.
    glPolygonOffset(2.0f, 2.0f);
    int draws = 0;
    for (int c = 0; c < pass.cascades.count(); ++c) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[static_cast<std::size_t>(c)]);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, glm::value_ptr(pass.cascades[c].viewProjection));
        const DrawList& casters = pass.casters[static_cast<std::size_t>(c)];
        for (const DrawBatch& b : casters.batches()) {
            // The mesh is bound first because the instance pointers are stored in the vertex array
            // bound at that moment. A batch counts from the start of its own list: with firsts[c]
            // = 40 and b.first = 5, drawing starts at record 45.
            const GLsizei count = bindMesh(*b.mesh);
            instances.bind(firsts[static_cast<std::size_t>(c)] + b.first);
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++draws;
        }
    }
    // Culling is switched on again, but the viewport stays at the shadow map's size, so the next
    // pass must set its own.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return draws;
}

} // namespace engine
