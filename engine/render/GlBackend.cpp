/*
 * Draws the scene, the flat 2D layer and the ImGui panels into a window with OpenGL, and keeps the
 * GPU copies of meshes and textures. A frame goes through pollEvents, drawScene, drawFlat,
 * guiBegin and guiEnd: drawScene uploads the instance records and draws each camera pass, the
 * later steps paint over it, and guiEnd marks the picture as pending until the next pollEvents
 * shows it. Meshes and textures go up when first drawn, are looked up by id and are dropped after
 * long disuse. All steps share one Impl and one GL context, so the state a step leaves behind
 * matters to the next.
 */
#include "engine/render/detail/GlBackend.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FlatGeometry.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/GlInstanceBuffer.h"
#include "engine/render/detail/GlProgram.h"
#include "engine/render/detail/GlShadowMap.h"
#include "engine/render/detail/GuiContext.h"
#include "engine/render/detail/Window.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace engine {
namespace {

constexpr const char* kImGuiGlsl = kGlesBuild ? "#version 300 es" : "#version 330";

// Uploads nobody drew for this many frames are dropped.
constexpr long kEvictAfterFrames = 600;

// GL names of one uploaded mesh. There is no destructor, so erasing an entry frees nothing on the
// GPU: release() has to come first, with the context current.
struct GpuMesh {
    // Buffers by index: 0 positions, 1 normals, 2 indices, 3 colours, 4 texture coordinates with
    // the layer.
    GLuint vao = 0, buffers[5] = {};
    GLsizei count = 0;
    // The value of Impl::frame when the mesh was last asked for; evict() measures its age from it.
    long lastUsed = 0;
    void release() {
        glDeleteBuffers(5, buffers);
        glDeleteVertexArrays(1, &vao);
    }
};

struct GpuTexture {
    GLuint id = 0;
    long lastUsed = 0;
    // A render target's framebuffer and depth, made the first time a camera draws into it.
    GLuint framebuffer = 0, depth = 0;
    void release() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (depth) glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &id);
    }
};

// Uniform locations of the mesh and sky programs, looked up once.
struct MeshUniforms {
    // Locations start at -1, which the glUniform calls silently ignore.
    GLint viewProjection = -1, lightDirection = -1, lightColour = -1, ambient = -1, cameraPosition = -1,
          cameraForward = -1, fogColour = -1, fog = -1, texture = -1, emissiveTexture = -1,
          textureLayers = -1, emissiveLayers = -1, layered = -1, shadowMap = -1, shadowMatrix = -1,
          shadowSplits = -1, shadowTexel = -1, shadowCascades = -1, shadowStrength = -1, skyZenith = -1,
          skyHorizon = -1, skyGround = -1, sunColour = -1;
    // Locations belong to a linked program, so this runs after build() and would have to run again
    // after another link.
    void load(const GlProgram& p) {
        sunColour = p.at("uSunColour");
        viewProjection = p.at("uViewProjection");
        lightDirection = p.at("uLightDirection");
        lightColour = p.at("uLightColour");
        ambient = p.at("uAmbient");
        cameraPosition = p.at("uCameraPosition");
        cameraForward = p.at("uCameraForward");
        fogColour = p.at("uFogColour");
        fog = p.at("uFog");
        texture = p.at("uTexture");
        emissiveTexture = p.at("uEmissiveTexture");
        textureLayers = p.at("uTextureLayers");
        emissiveLayers = p.at("uEmissiveLayers");
        layered = p.at("uLayered");
        shadowMap = p.at("uShadowMap");
        shadowMatrix = p.at("uShadowMatrix");
        shadowSplits = p.at("uShadowSplits");
        shadowTexel = p.at("uShadowTexel");
        shadowCascades = p.at("uShadowCascades");
        shadowStrength = p.at("uShadowStrength");
        skyZenith = p.at("uSkyZenith");
        skyHorizon = p.at("uSkyHorizon");
        skyGround = p.at("uSkyGround");
    }
};

struct SkyUniforms {
    GLint inverseViewProjection = -1, cameraPosition = -1, lightDirection = -1, sunColour = -1, sunCos = -1,
          zenith = -1, horizon = -1, ground = -1;
    void load(const GlProgram& p) {
        inverseViewProjection = p.at("uInverseViewProjection");
        cameraPosition = p.at("uCameraPosition");
        lightDirection = p.at("uLightDirection");
        sunColour = p.at("uSunColour");
        sunCos = p.at("uSunCos");
        zenith = p.at("uSkyZenith");
        horizon = p.at("uSkyHorizon");
        ground = p.at("uSkyGround");
    }
};

// The texture units the mesh program reads.
constexpr GLint kAlbedoUnit = 0, kEmissiveUnit = 1, kShadowUnit = 2, kAlbedoLayersUnit = 3,
                kEmissiveLayersUnit = 4;

} // namespace

struct GlBackend::Impl {
    // Declared first and so destroyed last: the window is still there while the members below it,
    // such as instances and shadows, are destroyed.
    std::unique_ptr<Window> window;
    std::unique_ptr<GuiContext> gui;
    // Whether ImGui's OpenGL renderer started. When false, its new-frame, draw and shutdown calls
    // are skipped and the rest of the frame runs as usual.
    bool guiRenderer = false;
    GlProgram mesh, flat, sky;
    MeshUniforms meshAt;
    SkyUniforms skyAt;
    GLuint flatVao = 0, flatVbo = 0, skyVao = 0;
    GlInstanceBuffer instances;
    GlShadowMap shadows;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::shared_ptr<Texture> white = Texture::solid(0xFFFFFFFF, "white");
    // Built from white, so it has to stay below it: members are initialised in the order of their
    // declaration.
    std::shared_ptr<Texture> whiteLayers = Texture::layered({white}, "white layers");
    std::shared_ptr<Font> font;
    // Where each pass's lists start in the frame's instance buffer: its own, then its cascades'.
    std::vector<std::array<std::uint32_t, 1 + ShadowCascades::kMaxCascades>> firsts;
    // Kept between frames so that its memory is reused; flushFlat empties it without giving the
    // capacity back.
    std::vector<FlatVertex> flatBatch;
    // Counts drawScene calls and serves as the clock for lastUsed and evict().
    long frame = 0;
    // True from guiEnd until pollEvents swaps the buffers. Only in that span does readPixels find
    // a finished picture.
    bool framePending = false;
    int sceneDraws = 0;

    ~Impl() {
        if (!window) return;
        window->makeCurrent();
        gui->makeCurrent();
        // ImGui is taken down in the reverse order of its start: renderer, then the window's part,
        // and the context itself at the very end, since both shutdowns still use it.
        if (guiRenderer) ImGui_ImplOpenGL3_Shutdown();
        window->shutdownGui();
        for (auto& [id, m] : meshes)
            m.release();
        for (auto& [id, t] : textures)
            t.release();
        if (flatVbo) glDeleteBuffers(1, &flatVbo);
        if (flatVao) glDeleteVertexArrays(1, &flatVao);
        if (skyVao) glDeleteVertexArrays(1, &skyVao);
        mesh.release();
        flat.release();
        sky.release();
        gui.reset();
    }

    // Returns the GPU copy of a mesh, making it on the first request for its id. Later calls only
    // refresh lastUsed, so changed geometry under the same id is not sent again while the entry
    // lives. The reference survives further uploads, because an unordered_map does not move its
    // elements, but not the erasing of this entry in evict().
    const GpuMesh& upload(const Mesh& m) {
        auto [it, fresh] = meshes.try_emplace(m.id());
        GpuMesh& g = it->second;
        g.lastUsed = frame;
        if (!fresh) return g;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(5, g.buffers);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices().size() * sizeof(glm::vec3)),
                     m.vertices().data(), GL_STATIC_DRAW);
        // The attribute numbers are a contract with the shaders: 0 position, 1 normal, 2 colour, 3
        // texture coordinates and layer.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, g.buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.normals().size() * sizeof(glm::vec3)),
                     m.normals().data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        // A mesh without colours is white and one without texture coordinates samples one texel; both
        // are kept as arrays so every mesh binds the same way.
        const std::vector<glm::vec4> whites(m.colours().empty() ? m.vertices().size() : 0, glm::vec4(1.0f));
        const std::vector<glm::vec4>& colours = m.colours().empty() ? whites : m.colours();
        glBindBuffer(GL_ARRAY_BUFFER, g.buffers[3]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colours.size() * sizeof(glm::vec4)),
                     colours.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
        // Texture coordinates go up with the layer of a layered texture as their third.
        std::vector<glm::vec3> uvs(m.vertices().size(), glm::vec3(0.0f));
        // Coordinates and layers may be fewer than the vertices but not more, as uvs has one slot
        // per vertex. A vertex with coordinates (0.5, 1) and layer 2 becomes (0.5, 1, 2); one with
        // neither stays (0, 0, 0).
        for (std::size_t i = 0; i < m.uvs().size(); ++i)
            uvs[i] = glm::vec3(m.uvs()[i], 0.0f);
        for (std::size_t i = 0; i < m.layers().size(); ++i)
            uvs[i].z = m.layers()[i];
        glBindBuffer(GL_ARRAY_BUFFER, g.buffers[4]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uvs.size() * sizeof(glm::vec3)), uvs.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        // Called while this mesh's vertex array is bound, since GL stores attribute setup in the
        // bound vertex array.
        GlInstanceBuffer::declare();
        // The index buffer binding is part of the vertex array too. It has to be made before the
        // array is unbound below, and the draw calls then find the indices without binding them
        // again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.indices().size() * sizeof(std::uint32_t)), m.indices().data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(m.indices().size());
        return g;
    }

    // Finds or creates a texture's GPU entry, by id as for meshes. It returns the whole entry, not
    // just the GL name, so that targetFramebuffer can attach a framebuffer to it. A fresh upload
    // leaves the texture bound on whichever unit is active, which callers have to allow for.
    GpuTexture& uploadEntry(const Texture& t) {
        auto [it, fresh] = textures.try_emplace(t.id());
        it->second.lastUsed = frame;
        if (!fresh) return it->second;
        const GLenum target = t.isLayered() ? GL_TEXTURE_2D_ARRAY : GL_TEXTURE_2D;
        glGenTextures(1, &it->second.id);
        glBindTexture(target, it->second.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A texture without pixels, such as one that a camera is to fill, gets storage of its size
        // with undefined contents.
        const void* pixels = t.pixels().empty() ? nullptr : t.pixels().data();
        if (t.isLayered())
            glTexImage3D(target, 0, GL_RGBA8, t.width(), t.height(), t.layers(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels);
        else
            glTexImage2D(target, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // Facades and signs are seen from far off at a slant: mipmaps keep them from shimmering. Each
        // layer of a layered texture gets mipmaps of its own, so layers never bleed into each other.
        const bool mipmapped = t.width() > 1 || t.height() > 1;
        if (mipmapped && pixels) glGenerateMipmap(target);
        // A mipmap filter is chosen only where mipmaps were generated. With the levels missing GL
        // would treat the texture as incomplete and not sample its picture.
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                        mipmapped && pixels ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = t.repeats() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap);
        return it->second;
    }
    GLuint upload(const Texture& t) { return uploadEntry(t).id; }

    // The framebuffer a camera with this target draws into; 0 when the driver refuses it.
    GLuint targetFramebuffer(const Texture& t) {
        // Asking for the entry also renews lastUsed, so a target that is drawn into each frame is
        // not evicted even if no mesh shows it.
        GpuTexture& g = uploadEntry(t);
        if (g.framebuffer) return g.framebuffer;
        glGenFramebuffers(1, &g.framebuffer);
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        // The depth buffer takes the texture's size at this moment and is kept with the
        // framebuffer for as long as the entry lives.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
        glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::logWarning("The render target '" + t.name() +
                              "' cannot be drawn into; its camera is skipped.");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &g.framebuffer);
            g.framebuffer = 0;
            return 0;
        }
        return g.framebuffer;
    }

    // Frees what has gone unused for more than kEvictAfterFrames: something last drawn in frame
    // 100 survives frame 700 (age 600) and goes in frame 701. It erases entries, so it must not
    // run while a reference from upload() is still in use; drawScene calls it after its last pass.
    void evict() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                it->second.release();
                // erase() hands back the next entry, so the iterator moves on by itself only in
                // the other branch.
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                it->second.release();
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Every pass's records into the instance buffer, noting where each list starts.
    void uploadInstances(const SceneView& view) {
        // The full count is needed before the first append, as begin() is told it once for the
        // frame. A pass with 10 records of its own and two cascades of 4 and 6 adds 20.
        std::size_t total = 0;
        for (const CameraPass& pass : view.passes) {
            total += pass.list.instances().size();
            for (const DrawList& c : pass.casters)
                total += c.instances().size();
        }
        instances.begin(total);
        firsts.resize(view.passes.size());
        for (std::size_t i = 0; i < view.passes.size(); ++i) {
            const CameraPass& pass = view.passes[i];
            // Slot 0 is the camera's own list and slot c + 1 is cascade c. A pass may have at most
            // kMaxCascades caster lists, and slots beyond its own lists are not written, so they
            // may hold numbers from an earlier frame.
            firsts[i][0] = instances.append(pass.list.instances());
            for (std::size_t c = 0; c < pass.casters.size(); ++c)
                firsts[i][c + 1] = instances.append(pass.casters[c].instances());
        }
    }

    // Paints the background before any mesh. Depth is neither tested nor written, so everything
    // drawn afterwards covers the sky whatever its distance. Culling and depth writing are
    // restored at the end, but the depth test stays off until drawPass enables it.
    void drawSky(const CameraPass& pass, const glm::mat4& viewProjection, const SceneLighting& l) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(sky.id());
        // The matrix comes from drawPass already turned over for a texture target, so the sky is
        // flipped together with the meshes.
        const glm::mat4 inverse = glm::inverse(viewProjection);
        glUniformMatrix4fv(skyAt.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(inverse));
        const glm::vec3 eye = pass.camera->transform().position();
        glUniform3fv(skyAt.cameraPosition, 1, glm::value_ptr(eye));
        glUniform3fv(skyAt.lightDirection, 1, glm::value_ptr(l.lightDirection));
        glUniform3fv(skyAt.sunColour, 1, glm::value_ptr(l.sunColour));
        glUniform1f(skyAt.sunCos, std::cos(glm::radians(std::max(l.sunSize, 0.01f))));
        glUniform3fv(skyAt.zenith, 1, glm::value_ptr(l.skyZenith));
        // The horizon takes the fog colour, here and in the mesh program, so that fogged geometry
        // and the sky behind it agree.
        glUniform3fv(skyAt.horizon, 1, glm::value_ptr(l.fogColour));
        glUniform3fv(skyAt.ground, 1, glm::value_ptr(l.skyGround));
        glBindVertexArray(skyVao);
        glDisable(GL_CULL_FACE);
        // Three vertices without any buffer: skyVao has no attributes enabled, so the vertex
        // shader has only the vertex index to place them by. The vertex array is bound all the
        // same because a core profile refuses to draw without one.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++sceneDraws;
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
    }

    // Draws one camera: its shadow cascades, then the clear, the sky, the opaque batches and the
    // blended ones. uploadInstances must have run for the same view, since firsts[index] is read
    // here.
    void drawPass(std::size_t index, const SceneView& view) {
        const CameraPass& pass = view.passes[index];
        const Camera& cam = *pass.camera;
        const SceneLighting& l = view.lighting;
        const auto& first = firsts[index];
        // Shadows come first, so the framebuffer, viewport, winding and program set further down
        // are the ones the camera's own drawing uses.
        if (pass.cascades.count() > 0)
            sceneDraws += shadows.render(pass, l.shadowResolution, instances, {first[1], first[2], first[3]},
                                         [this](const Mesh& m) {
                                             // Casters go through upload() as well, so a mesh that
                                             // only throws a shadow into view is also created and
                                             // kept from eviction. The callback leaves the vertex
                                             // array bound and returns the number of indices to
                                             // draw.
                                             const GpuMesh& g = upload(m);
                                             glBindVertexArray(g.vao);
                                             return g.count;
                                         });

        // A camera drawing into a texture draws upside down, so that its picture's first row is its top
        // row, as in every other texture; turned over, its faces wind the other way round.
        glm::mat4 viewProjection = cam.viewProjectionMatrix();
        const bool toTexture = cam.targetTexture != nullptr;
        if (toTexture) {
            const GLuint fbo = targetFramebuffer(*cam.targetTexture);
            if (!fbo) return;
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glViewport(0, 0, cam.targetTexture->width(), cam.targetTexture->height());
            // The scale stands on the left and so acts after the projection: a point at clip
            // height 0.8 lands at -0.8.
            viewProjection = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f)) * viewProjection;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, view.viewport.x, view.viewport.y);
        }
        // drawScene has switched on back-face culling, so with the wrong winding the visible faces
        // would vanish and the inner ones show.
        glFrontFace(toTexture ? GL_CCW : GL_CW);

        const glm::vec4& c = cam.clearColour;
        // With any other clear mode nothing is cleared, and the camera draws over the colour and
        // depth already there.
        if (cam.clear == CameraClear::Colour) {
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clear == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        if (pass.sky) drawSky(pass, viewProjection, l);

        const glm::vec3 eye = cam.transform().position();
        // Forward is the local +Z axis turned by the camera's rotation.
        const glm::vec3 forward = cam.transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        glUseProgram(mesh.id());
        glUniformMatrix4fv(meshAt.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(meshAt.lightDirection, 1, glm::value_ptr(l.lightDirection));
        glUniform3fv(meshAt.lightColour, 1, glm::value_ptr(l.lightColour));
        glUniform3fv(meshAt.ambient, 1, glm::value_ptr(l.ambient));
        glUniform3fv(meshAt.cameraPosition, 1, glm::value_ptr(eye));
        glUniform3fv(meshAt.cameraForward, 1, glm::value_ptr(forward));
        glUniform3fv(meshAt.fogColour, 1, glm::value_ptr(l.fogColour));
        // Packed as start, end, fog on or off, sky on or off.
        glUniform4f(meshAt.fog, l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f, pass.sky ? 1.0f : 0.0f);
        glUniform3fv(meshAt.skyZenith, 1, glm::value_ptr(l.skyZenith));
        glUniform3fv(meshAt.skyHorizon, 1, glm::value_ptr(l.fogColour));
        glUniform3fv(meshAt.skyGround, 1, glm::value_ptr(l.skyGround));
        glUniform3fv(meshAt.sunColour, 1, glm::value_ptr(l.sunColour));
        // Samplers of different types may not point at the same unit in one draw, so plain
        // textures, layered ones and the shadow map are kept on separate units.
        glUniform1i(meshAt.texture, kAlbedoUnit);
        glUniform1i(meshAt.emissiveTexture, kEmissiveUnit);
        glUniform1i(meshAt.textureLayers, kAlbedoLayersUnit);
        glUniform1i(meshAt.emissiveLayers, kEmissiveLayersUnit);
        glUniform1i(meshAt.shadowMap, kShadowUnit);
        const int cascades = pass.cascades.count();
        glUniform1i(meshAt.shadowCascades, cascades);
        glUniform1f(meshAt.shadowStrength, std::clamp(l.shadowStrength, 0.0f, 1.0f));
        if (cascades > 0) {
            // Clip space to the shadow map's 0..1 texture and depth range.
            const glm::mat4 toTexture01 = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                                          glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
            glm::mat4 matrices[ShadowCascades::kMaxCascades];
            glm::vec3 splits(0.0f), texels(0.0f);
            for (int i = 0; i < cascades; ++i) {
                matrices[i] = toTexture01 * pass.cascades[i].viewProjection;
                // The distances and texel sizes travel as the components of one vec3 each, which
                // leaves room for three cascades at most.
                splits[i] = pass.cascades[i].splitFar;
                texels[i] = pass.cascades[i].texelWorld;
            }
            glUniformMatrix4fv(meshAt.shadowMatrix, cascades, GL_FALSE, glm::value_ptr(matrices[0]));
            glUniform3fv(meshAt.shadowSplits, 1, glm::value_ptr(splits));
            glUniform3fv(meshAt.shadowTexel, 1, glm::value_ptr(texels));
        }
        // Bound even for a pass without cascades, because the program still declares the sampler.
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D_ARRAY, shadows.texture());

        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        bool blending = false;
        // Blending is switched on once and stays on to the end of the loop. The list must
        // therefore hold every opaque batch before the first blended one; an opaque batch after it
        // would be blended and leave no depth.
        for (const DrawBatch& b : pass.list.batches()) {
            // See-through batches come last, far to near, blended over what is there without writing depth.
            if (b.blended && !blending) {
                blending = true;
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            const GpuMesh& g = upload(*b.mesh);
            const Texture& glow = b.emissiveTexture ? *b.emissiveTexture : *white;
            const Texture& albedo = b.texture ? *b.texture : *white;
            // Each texture on the unit of its kind, white on the other one.
            glActiveTexture(GL_TEXTURE0 + kEmissiveLayersUnit);
            // The unit is selected before upload() because a fresh upload binds to the active one.
            // With the shadow unit still active, a new layered texture would take the shadow map's
            // place.
            glBindTexture(GL_TEXTURE_2D_ARRAY, upload(glow.isLayered() ? glow : *whiteLayers));
            glActiveTexture(GL_TEXTURE0 + kAlbedoLayersUnit);
            glBindTexture(GL_TEXTURE_2D_ARRAY, upload(albedo.isLayered() ? albedo : *whiteLayers));
            glActiveTexture(GL_TEXTURE0 + kEmissiveUnit);
            glBindTexture(GL_TEXTURE_2D, upload(glow.isLayered() ? *white : glow));
            glActiveTexture(GL_TEXTURE0 + kAlbedoUnit);
            glBindTexture(GL_TEXTURE_2D, upload(albedo.isLayered() ? *white : albedo));
            glUniform2i(meshAt.layered, albedo.isLayered() ? 1 : 0, glow.isLayered() ? 1 : 0);
            glBindVertexArray(g.vao);
            // b.first counts from the start of this pass's list: with the list at 20 and the batch
            // at 5, drawing begins at record 25. The vertex array is bound beforehand because the
            // instance attributes are part of its state.
            instances.bind(first[0] + b.first);
            glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
            ++sceneDraws;
        }
        // glClear obeys the depth mask, so leaving it off after blended batches would keep the
        // next camera from clearing its depth.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
        glFrontFace(GL_CW);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Draws the gathered triangles with one texture and empties the list; an empty list costs no
    // draw. The caller has the flat program and flatVao bound. The texture is bound here, at the
    // last moment, because an upload since the vertices were gathered may have bound another one.
    void flushFlat(std::vector<FlatVertex>& vertices, GLuint texture) {
        if (vertices.empty()) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(FlatVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        vertices.clear();
    }
};

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as unique_ptr needs the full type to delete it.
GlBackend::~GlBackend() = default;

std::unique_ptr<GlBackend> GlBackend::open(int width, int height, const std::string& title,
                                           std::string* error) {
    auto impl = std::make_unique<Impl>();
    // The window brings the GL context that the programs, the shadow map and every gl call below
    // depend on.
    impl->window = Window::open(width, height, title, error);
    if (!impl->window) return nullptr;
    if (!impl->mesh.build("mesh", error) || !impl->flat.build("flat", error) ||
        !impl->sky.build("sky", error) || !impl->shadows.open(error))
        return nullptr;
    impl->meshAt.load(impl->mesh);
    impl->skyAt.load(impl->sky);
    glGenVertexArrays(1, &impl->skyVao);

    glGenVertexArrays(1, &impl->flatVao);
    glGenBuffers(1, &impl->flatVbo);
    glBindVertexArray(impl->flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->flatVbo);
    glEnableVertexAttribArray(0);
    // The pointer call records flatVbo, the buffer bound at this moment, in the vertex array.
    // flushFlat can then refill that buffer without declaring the attributes again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, colour)));
    glBindVertexArray(0);

    // ImGui's context has to exist and be current before the window's part and the renderer attach
    // themselves to it.
    impl->gui = std::make_unique<GuiContext>();
    impl->gui->makeCurrent();
    impl->window->initGui();
    impl->guiRenderer = ImGui_ImplOpenGL3_Init(kImGuiGlsl);
    // A missing font does not stop the backend from opening; drawFlat then passes over texts and
    // still draws quads.
    impl->font = Font::defaultFont();
    if (!impl->font)
        Debug::logWarning(std::string("No font at ") + Font::kDefaultPath + "; texts are not drawn.");
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

void GlBackend::pollEvents() {
    // The swap waits until here rather than happening in guiEnd, which leaves the finished frame
    // in the back buffer for readPixels.
    if (impl_->framePending) {
        impl_->window->swap();
        impl_->framePending = false;
    }
    impl_->gui->makeCurrent();
    impl_->window->pumpEvents();
}

std::optional<glm::ivec2> GlBackend::surfaceSize() const {
    return impl_->window->drawableSize();
}

void GlBackend::drawScene(const SceneView& view) {
    // Raised before anything is uploaded, so whatever this frame touches has an age of 0 when
    // evict() runs.
    ++impl_->frame;
    impl_->window->makeCurrent();
    glViewport(0, 0, view.viewport.x, view.viewport.y);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Also false for a view without any pass, so a scene with no camera still starts from a black
    // screen.
    const bool toScreen = std::any_of(view.passes.begin(), view.passes.end(),
                                      [](const CameraPass& p) { return !p.camera->targetTexture; });
    if (!toScreen) {
        // Nothing looks at the screen: a plain frame, as the flat layer still draws over it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    impl_->sceneDraws = 0;
    // The records of all passes go up together before the first draw, as drawPass only looks up
    // where its lists begin.
    impl_->uploadInstances(view);
    for (std::size_t i = 0; i < view.passes.size(); ++i)
        impl_->drawPass(i, view);
    // Cameras with a target texture change the viewport to their own size, so the window's is put
    // back for the flat layer.
    glViewport(0, 0, view.viewport.x, view.viewport.y);
    glDisable(GL_CULL_FACE);
    impl_->evict();
}

// Covers the last drawScene: mesh batches, skies and the count returned by the shadow passes. Flat
// and ImGui draws are not included.
int GlBackend::sceneDrawCalls() const {
    return impl_->sceneDraws;
}

// Draws quads and texts in list order with alpha blending and no depth test, so later commands
// cover earlier ones. Vertices are gathered while the texture stays the same; changing the order
// to save draws would change what lies on top.
void GlBackend::drawFlat(const std::vector<Draw2D::Command>& commands, glm::ivec2 viewport) {
    Impl& d = *impl_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.flat.id());
    glUniform2f(d.flat.at("uScreen"), static_cast<float>(viewport.x), static_cast<float>(viewport.y));
    glUniform1i(d.flat.at("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.flatVao);

    // Back to front as listed; consecutive commands on one texture go in one draw.
    std::vector<FlatVertex>& batch = d.flatBatch;
    batch.clear();
    GLuint bound = 0;
    // Has to be called before a command's vertices are added, as it draws those gathered for the
    // previous texture. Two white boxes, a text and another white box make three draws. On the
    // first call the batch is empty, so flushing with texture 0 does nothing.
    auto use = [&](GLuint tex) {
        if (tex != bound) d.flushFlat(batch, bound);
        bound = tex;
    };
    for (const auto& cmd : commands) {
        if (const auto* q = std::get_if<Quad2D>(&cmd)) {
            use(d.upload(q->texture ? *q->texture : *d.white));
            appendQuad(*q, batch);
        } else if (const auto* t = std::get_if<Text2D>(&cmd); t && d.font) {
            use(d.upload(*d.font->atlas()));
            for (const GlyphQuad& g : d.font->layout(*t).glyphs) {
                // Screen positions grow upwards while atlas rows count from the top, so the lower
                // corners take uvBottomRight.y. With uvTopLeft (0.1, 0.2) and uvBottomRight (0.3,
                // 0.4), corner a gets (0.1, 0.4). The two triangles share the diagonal from a to
                // c.
                const FlatVertex a{g.min, {g.uvTopLeft.x, g.uvBottomRight.y}, t->colour};
                const FlatVertex b{{g.max.x, g.min.y}, g.uvBottomRight, t->colour};
                const FlatVertex c{g.max, {g.uvBottomRight.x, g.uvTopLeft.y}, t->colour};
                const FlatVertex e{{g.min.x, g.max.y}, g.uvTopLeft, t->colour};
                batch.insert(batch.end(), {a, b, c, a, c, e});
            }
        }
    }
    d.flushFlat(batch, bound);
    glBindVertexArray(0);
}

// Starts an ImGui frame: the renderer and the window prepare theirs before the context begins its
// own. The size comes from the window, and the one passed in is ignored.
void GlBackend::guiBegin(glm::ivec2, float deltaSeconds) {
    impl_->gui->makeCurrent();
    if (impl_->guiRenderer) ImGui_ImplOpenGL3_NewFrame();
    impl_->window->guiNewFrame();
    impl_->gui->begin(impl_->window->size(), deltaSeconds);
}

void GlBackend::guiEnd() {
    auto* data = static_cast<ImDrawData*>(impl_->gui->end());
    // Without draw data nothing is painted, yet the frame still counts as pending, so the scene
    // and flat layer are shown.
    if (data && impl_->guiRenderer) ImGui_ImplOpenGL3_RenderDrawData(data);
    // Hands the queued commands to the driver without waiting for them to finish.
    glFlush();
    impl_->framePending = true;
}

bool GlBackend::readPixels(Pixels& out, std::string* error) {
    // After a swap the contents of the back buffer are undefined, so reading is refused until
    // guiEnd has completed another frame.
    if (!impl_->framePending) {
        if (error) *error = "no frame has been drawn since the last one was shown";
        return false;
    }
    const glm::ivec2 size = impl_->window->drawableSize();
    out.width = size.x;
    out.height = size.y;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) *
                                       4);
    // Reads the window's own back buffer, which relies on drawPass having bound framebuffer 0
    // again after its last camera.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads from the bottom row; images store the top row first.
    out.rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    // Copies whole rows in reverse: with a height of 3, output row 0 comes from row 2, row 1 from
    // row 1 and row 2 from row 0.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row,
                    out.rgba.data() + static_cast<std::size_t>(y) * row);
    // The window has no use for alpha; a PNG with holes in it would look broken.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

} // namespace engine
