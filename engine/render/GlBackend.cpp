#include "engine/render/detail/GlBackend.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FlatGeometry.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/GuiContext.h"
#include "engine/render/detail/Window.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <unordered_map>

namespace engine {
namespace {

// The shader bodies are shared by desktop GL 3.3 and GLES 3.0; only this header differs.
#ifdef DOWNTOWN_GLES
constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\n";
constexpr const char* kImGuiGlsl = "#version 300 es";
#else
constexpr const char* kGlslHeader = "#version 330 core\n";
constexpr const char* kImGuiGlsl = "#version 330";
#endif

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColour;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vColour = aColour;
    vUv = aUv;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColour;
in vec2 vUv;
uniform vec4 uColour;
uniform sampler2D uTexture;
uniform sampler2D uEmissiveTexture;
uniform vec3 uEmissive;
uniform vec3 uLightDirection;
uniform vec3 uLightColour;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColour;
uniform vec3 uFog; // start, end, on
out vec4 fragColour;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -normalize(uLightDirection)), 0.0);
    vec4 albedo = uColour * vColour * texture(uTexture, vUv);
    vec3 lit = albedo.rgb * (uAmbient + uLightColour * diffuse) + uEmissive * texture(uEmissiveTexture, vUv).rgb;
    float distance = length(vWorld - uCameraPosition);
    float fog = uFog.z * clamp((distance - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColour = vec4(mix(lit, uFogColour, fog), albedo.a);
}
)";

constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() { fragColour = texture(uTexture, vUv) * vColour; }
)";

// Uploads nobody drew for this many frames are dropped.
constexpr long kEvictAfterFrames = 600;

GLuint compile(GLenum type, const char* body, std::string* error) {
    const GLuint s = glCreateShader(type);
    const char* parts[2] = {kGlslHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const char* fs, std::string* error) {
    const GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    const GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct Program {
    GLuint id = 0;
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() { release(); }
    void release() {
        if (id) glDeleteProgram(id);
        id = 0;
    }
    GLint at(const char* name) const { return glGetUniformLocation(id, name); }
};

struct GpuMesh {
    GLuint vao = 0, buffers[5] = {};
    GLsizei count = 0;
    long lastUsed = 0;
    void release() {
        glDeleteBuffers(5, buffers);
        glDeleteVertexArrays(1, &vao);
    }
};

struct GpuTexture {
    GLuint id = 0;
    long lastUsed = 0;
};

} // namespace

struct GlBackend::Impl {
    std::unique_ptr<Window> window;
    std::unique_ptr<GuiContext> gui;
    bool guiRenderer = false;
    Program mesh, flat;
    GLuint flatVao = 0, flatVbo = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::shared_ptr<Texture> white = Texture::solid(0xFFFFFFFF, "white");
    std::shared_ptr<Font> font;
    long frame = 0;
    bool framePending = false;

    ~Impl() {
        if (!window) return;
        window->makeCurrent();
        gui->makeCurrent();
        if (guiRenderer) ImGui_ImplOpenGL3_Shutdown();
        window->shutdownGui();
        for (auto& [id, m] : meshes)
            m.release();
        for (auto& [id, t] : textures)
            glDeleteTextures(1, &t.id);
        if (flatVbo) glDeleteBuffers(1, &flatVbo);
        if (flatVao) glDeleteVertexArrays(1, &flatVao);
        mesh.release();
        flat.release();
        gui.reset();
    }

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
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, g.buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.normals().size() * sizeof(glm::vec3)),
                     m.normals().data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
        // A mesh without colours is white and one without texture coordinates samples one texel; both
        // are kept as arrays so every mesh binds the same way.
        const std::vector<glm::vec4> white(m.colours().empty() ? m.vertices().size() : 0, glm::vec4(1.0f));
        const std::vector<glm::vec4>& colours = m.colours().empty() ? white : m.colours();
        glBindBuffer(GL_ARRAY_BUFFER, g.buffers[3]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(colours.size() * sizeof(glm::vec4)),
                     colours.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
        const std::vector<glm::vec2> origin(m.uvs().empty() ? m.vertices().size() : 0, glm::vec2(0.0f));
        const std::vector<glm::vec2>& uvs = m.uvs().empty() ? origin : m.uvs();
        glBindBuffer(GL_ARRAY_BUFFER, g.buffers[4]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uvs.size() * sizeof(glm::vec2)), uvs.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.buffers[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(m.indices().size() * sizeof(std::uint32_t)), m.indices().data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(m.indices().size());
        return g;
    }

    GLuint upload(const Texture& t) {
        auto [it, fresh] = textures.try_emplace(t.id());
        it->second.lastUsed = frame;
        if (!fresh) return it->second.id;
        glGenTextures(1, &it->second.id);
        glBindTexture(GL_TEXTURE_2D, it->second.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.pixels().empty() ? nullptr : t.pixels().data());
        // Facades and signs are seen from far off at a slant: mipmaps keep them from shimmering.
        const bool mipmapped = t.width() > 1 || t.height() > 1;
        if (mipmapped && !t.pixels().empty()) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mipmapped && !t.pixels().empty() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = t.repeats() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return it->second.id;
    }

    void evict() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                it->second.release();
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    void drawCamera(const Camera& cam, const SceneView& view) {
        const glm::vec4& c = cam.clearColour;
        if (cam.clear == CameraClear::Colour) {
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (cam.clear == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        const auto planes = cam.calculateFrustumPlanes();
        const glm::mat4 viewProjection = cam.viewProjectionMatrix();
        const glm::vec3 eye = cam.transform().position();
        const SceneLighting& l = view.lighting;
        glUseProgram(mesh.id);
        glUniformMatrix4fv(mesh.at("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(mesh.at("uLightDirection"), 1, glm::value_ptr(l.lightDirection));
        glUniform3fv(mesh.at("uLightColour"), 1, glm::value_ptr(l.lightColour));
        glUniform3fv(mesh.at("uAmbient"), 1, glm::value_ptr(l.ambient));
        glUniform3fv(mesh.at("uCameraPosition"), 1, glm::value_ptr(eye));
        glUniform3fv(mesh.at("uFogColour"), 1, glm::value_ptr(l.fogColour));
        glUniform3f(mesh.at("uFog"), l.fogStart, l.fogEnd, l.fog ? 1.0f : 0.0f);
        const GLint model = mesh.at("uModel"), normalMatrix = mesh.at("uNormalMatrix"),
                    colour = mesh.at("uColour"), emissive = mesh.at("uEmissive");
        glUniform1i(mesh.at("uTexture"), 0);
        glUniform1i(mesh.at("uEmissiveTexture"), 1);

        // Opaque first; see-through ones after, far to near, without writing depth.
        std::vector<std::pair<float, const Renderer*>> blended;
        auto draw = [&](const Renderer& r) {
            const GpuMesh& g = upload(*r.drawMesh());
            const glm::mat4 m = r.transform().localToWorldMatrix();
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
            glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(m));
            glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, glm::value_ptr(n));
            glUniform4fv(colour, 1, glm::value_ptr(r.colour));
            const auto* material = dynamic_cast<const MeshRenderer*>(&r);
            const glm::vec3 glow = material ? material->emissive : glm::vec3(0.0f);
            glUniform3fv(emissive, 1, glm::value_ptr(glow));
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(
                GL_TEXTURE_2D,
                upload(material && material->emissiveTexture ? *material->emissiveTexture : *white));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, upload(material && material->texture ? *material->texture : *white));
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        };
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        for (const Renderer* r : view.renderers) {
            const int layerBit = 1 << (r->gameObject().layer() & 31);
            if (!(cam.cullingMask & layerBit)) continue;
            const Bounds b = r->bounds();
            if (!testPlanesAABB(planes, b)) continue;
            if (r->colour.a < 0.999f)
                blended.emplace_back(glm::length(b.center - eye), r);
            else
                draw(*r);
        }
        std::sort(blended.begin(), blended.end(), [](auto& a, auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& [d, r] : blended)
            draw(*r);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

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
GlBackend::~GlBackend() = default;

std::unique_ptr<GlBackend> GlBackend::open(int width, int height, const std::string& title,
                                           std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->window = Window::open(width, height, title, error);
    if (!impl->window) return nullptr;
    impl->mesh.id = link(kMeshVertex, kMeshFragment, error);
    impl->flat.id = impl->mesh.id ? link(kFlatVertex, kFlatFragment, error) : 0;
    if (!impl->flat.id) return nullptr;

    glGenVertexArrays(1, &impl->flatVao);
    glGenBuffers(1, &impl->flatVbo);
    glBindVertexArray(impl->flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl->flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                          reinterpret_cast<void*>(offsetof(FlatVertex, colour)));
    glBindVertexArray(0);

    impl->gui = std::make_unique<GuiContext>();
    impl->gui->makeCurrent();
    impl->window->initGui();
    impl->guiRenderer = ImGui_ImplOpenGL3_Init(kImGuiGlsl);
    impl->font = Font::defaultFont();
    if (!impl->font)
        Debug::logWarning(std::string("No font at ") + Font::kDefaultPath + "; texts are not drawn.");
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

void GlBackend::pollEvents() {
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
    ++impl_->frame;
    impl_->window->makeCurrent();
    glViewport(0, 0, view.viewport.x, view.viewport.y);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    if (view.cameras.empty()) {
        // Nothing looks at the scene: a plain frame, as the flat layer still draws over it.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* cam : view.cameras)
        impl_->drawCamera(*cam, view);
    glDisable(GL_CULL_FACE);
    impl_->evict();
}

void GlBackend::drawFlat(const std::vector<Draw2D::Command>& commands, glm::ivec2 viewport) {
    Impl& d = *impl_;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(d.flat.id);
    glUniform2f(d.flat.at("uScreen"), static_cast<float>(viewport.x), static_cast<float>(viewport.y));
    glUniform1i(d.flat.at("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(d.flatVao);

    // Back to front as listed; consecutive commands on one texture go in one draw.
    std::vector<FlatVertex> batch;
    GLuint bound = 0;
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

void GlBackend::guiBegin(glm::ivec2, float deltaSeconds) {
    impl_->gui->makeCurrent();
    if (impl_->guiRenderer) ImGui_ImplOpenGL3_NewFrame();
    impl_->window->guiNewFrame();
    impl_->gui->begin(impl_->window->size(), deltaSeconds);
}

void GlBackend::guiEnd() {
    auto* data = static_cast<ImDrawData*>(impl_->gui->end());
    if (data && impl_->guiRenderer) ImGui_ImplOpenGL3_RenderDrawData(data);
    glFlush();
    impl_->framePending = true;
}

bool GlBackend::readPixels(Pixels& out, std::string* error) {
    if (!impl_->framePending) {
        if (error) *error = "no frame has been drawn since the last one was shown";
        return false;
    }
    const glm::ivec2 size = impl_->window->drawableSize();
    out.width = size.x;
    out.height = size.y;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) *
                                       4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads from the bottom row; images store the top row first.
    out.rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y)
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row,
                    out.rgba.data() + static_cast<std::size_t>(y) * row);
    // The window has no use for alpha; a PNG with holes in it would look broken.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;
    return true;
}

} // namespace engine
