#include "engine/render/RenderService.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GUI.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/GlBackend.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <typeinfo>

namespace engine {
namespace {
// A caster under three texels of its cascade across casts a smudge the shadow filter all but blurs
// away: not worth its draw.
constexpr float kMinCasterTexels = 3.0f;
} // namespace

RenderService::RenderService() : RenderService(std::make_unique<NullBackend>()) {}

RenderService::RenderService(std::unique_ptr<RenderBackend> backend, glm::ivec2 size)
    : backend_(std::move(backend)), viewport_(size) {
    if (auto s = backend_->surfaceSize()) viewport_ = *s;
    // One engine's statistics are not averaged with those of one before it.
    FrameStats::reset();
}

RenderService::~RenderService() = default;

bool RenderService::installWindow(Engine& engine, int width, int height, const std::string& title,
                                  std::string* error) {
    auto backend = GlBackend::open(width, height, title, error);
    if (!backend) return false;
    if (auto* s = engine.service<RenderService>())
        s->setBackend(std::move(backend));
    else
        engine.addService<RenderService>(std::move(backend), glm::ivec2(width, height));
    return true;
}

RenderService& RenderService::installHeadless(Engine& engine, int width, int height) {
    auto& s = engine.ensureService<RenderService>();
    if (!s.headless()) s.setBackend(std::make_unique<NullBackend>());
    s.setViewportSize({width, height});
    return s;
}

void RenderService::setBackend(std::unique_ptr<RenderBackend> backend) {
    // The old device (and its overlay context) goes first, so two never exist at once.
    backend_.reset();
    backend_ = std::move(backend);
    if (auto s = backend_->surfaceSize()) viewport_ = *s;
}

bool RenderService::headless() const {
    return dynamic_cast<const NullBackend*>(backend_.get()) != nullptr;
}

void RenderService::syncScreen() {
    // The UI lays itself out by the screen's size, which follows the render target whenever that
    // changes (a window resized); in between, a headless run or a test may set the screen itself.
    if (viewport_ == syncedScreen_) return;
    syncedScreen_ = viewport_;
    Screen::setSize(viewport_.x, viewport_.y);
}

void RenderService::setViewportSize(glm::ivec2 size) {
    viewport_ = glm::max(size, glm::ivec2(1));
    syncScreen();
}

// ---------------------------------------------------------------------------------------------------
// Registration.

void RenderService::addCamera(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void RenderService::removeCamera(Camera& c) {
    std::erase(cameras_, &c);
}

// A slot is trusted only where it holds the renderer: one registered with a service since replaced
// carries a slot of that other list.
bool RenderService::holds(const Renderer& r) const {
    return r.slot_ < renderers_.size() && renderers_[r.slot_] == &r;
}

void RenderService::addRenderer(Renderer& r) {
    if (holds(r)) return;
    r.slot_ = renderers_.size();
    renderers_.push_back(&r);
}

void RenderService::removeRenderer(Renderer& r) {
    if (!holds(r)) return;
    renderers_[r.slot_] = nullptr;
    r.slot_ = Renderer::kNoSlot;
    holes_ = true;
}

void RenderService::closeHoles() {
    if (!holes_) return;
    holes_ = false;
    std::erase(renderers_, nullptr);
    for (std::size_t i = 0; i < renderers_.size(); ++i)
        renderers_[i]->slot_ = i;
}

std::size_t RenderService::rendererCount() const {
    return static_cast<std::size_t>(
        std::count_if(renderers_.begin(), renderers_.end(), [](auto* r) { return r; }));
}

std::vector<Camera*> RenderService::enabledCameras() const {
    std::vector<Camera*> out;
    collectEnabledCameras(out);
    return out;
}

void RenderService::collectEnabledCameras(std::vector<Camera*>& out) const {
    out.clear();
    for (auto* c : cameras_)
        if (c->isAlive() && c->isActiveAndEnabled()) out.push_back(c);
    // By depth, keeping the order they came in within one depth; an insertion sort needs no buffer.
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && out[j]->depth < out[j - 1]->depth; --j)
            std::swap(out[j], out[j - 1]);
}

// ---------------------------------------------------------------------------------------------------
// The frame.

void RenderService::onInput() {
    if (Engine::hasCurrent()) {
        const Engine::FrameTimings& t = Engine::current().lastFrameTimings();
        if (t.total > 0.0)
            FrameStats::addTimings(t.update, t.physics, t.navigation, t.render, t.gui, t.total);
    }
    backend_->pollEvents();
    if (auto s = backend_->surfaceSize()) viewport_ = glm::max(*s, glm::ivec2(1));
    syncScreen();
}

bool RenderService::evaluate(Renderer& r) {
    bool seen = false;
    const bool active = r.isActiveAndEnabled();
    // Drawn this frame even when on its way out, as the render step has always drawn it.
    if (active && DrawList::collect(r, sources_)) drawn_.push_back(&r);
    if (active && !r.isDestroyRequested()) {
        const Bounds b = r.bounds();
        const int layerBit = 1 << (r.gameObject().layer() & 31);
        for (const CameraView& view : views_)
            if ((view.cullingMask & layerBit) && testPlanesAABB(view.planes, b)) {
                seen = true;
                break;
            }
    }
    // A new renderer starts out unseen, so its first evaluation only reports coming into view.
    if (seen == r.visible_) return false;
    r.visible_ = seen;
    // Every component of the object hears it, components added by a handler from the next change on.
    GameObject& go = r.gameObject();
    const std::size_t n = go.components().size();
    bool handled = false;
    for (std::size_t i = 0; i < n && i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (!c->isAlive() || !c->enabledSelf()) continue;
        // The transform and the mesh renderer itself have no handlers: hearing it changes nothing.
        const std::type_info& kind = typeid(*c);
        if (kind != typeid(Transform) && kind != typeid(MeshRenderer)) handled = true;
        if (seen)
            c->OnBecameVisible();
        else
            c->OnBecameInvisible();
    }
    return handled;
}

void RenderService::onVisibility() {
    // Each camera's view volume once for the pass, not once per renderer; a handler that moves a
    // camera is seen from the next frame on, as with any other change made during the pass.
    collectEnabledCameras(frameCameras_);
    views_.clear();
    for (Camera* cam : frameCameras_)
        if (cam->countsForVisibility) views_.push_back({cam->cullingMask, cam->calculateFrustumPlanes()});
    closeHoles();
    drawn_.clear();
    sources_.clear();
    bool handled = false;
    // Handlers may add renderers (seen from the next pass) or remove them (their slots go null).
    const std::size_t n = renderers_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Renderer* r = renderers_[i]; r && r->isAlive()) handled |= evaluate(*r);
    gathered_ = !handled;
}

void RenderService::onRender() {
    collectEnabledCameras(frameCameras_);
    // Cameras drawing into textures go first, so that what the screen's cameras (and the flat layer)
    // show of those textures is this frame's picture. Depth order holds within each group.
    std::size_t targets = 0;
    for (std::size_t i = 0; i < frameCameras_.size(); ++i)
        if (frameCameras_[i]->targetTexture) {
            std::rotate(frameCameras_.begin() + static_cast<std::ptrdiff_t>(targets),
                        frameCameras_.begin() + static_cast<std::ptrdiff_t>(i),
                        frameCameras_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            ++targets;
        }
    closeHoles();
    if (!gathered_) {
        drawn_.clear();
        for (auto* r : renderers_)
            if (r && r->isAlive() && r->isActiveAndEnabled() && r->drawMesh()) drawn_.push_back(r);
        DrawList::collect(drawn_, sources_);
    }
    // Whatever happens before the next visibility step is seen by the next render step.
    gathered_ = false;
    if (passes_.size() < frameCameras_.size()) passes_.resize(frameCameras_.size());
    passCount_ = frameCameras_.size();
    FrameStats::resetCounts();
    const DrawList::Options options{batching_, false};
    DrawList::Options casterOptions{batching_, true};
    for (std::size_t i = 0; i < passCount_; ++i) {
        CameraPass& pass = passes_[i];
        Camera& cam = *frameCameras_[i];
        pass.camera = &cam;
        const glm::vec3 eye = cam.transform().position();
        pass.list.build(cam.calculateFrustumPlanes(), cam.cullingMask, eye, sources_, options);
        pass.sky = lighting_.sky && cam.clear == CameraClear::Colour && !cam.orthographic;
        pass.cascades.clear();
        if (lighting_.shadows && !cam.orthographic && !cam.targetTexture && lighting_.shadowDistance > 0.0f)
            pass.cascades.fit(cam, lighting_.lightDirection, lighting_.shadowDistance,
                              lighting_.shadowCascades, lighting_.shadowResolution);
        int shadowDraws = 0;
        for (int c = 0; c < ShadowCascades::kMaxCascades; ++c) {
            DrawList& casters = pass.casters[static_cast<std::size_t>(c)];
            if (c < pass.cascades.count()) {
                casterOptions.minCasterSize = kMinCasterTexels * pass.cascades[c].texelWorld;
                casters.build(pass.cascades[c].planes, cam.cullingMask, eye, sources_, casterOptions);
            } else
                casters.clear();
            shadowDraws += static_cast<int>(casters.batches().size());
            FrameStats::triangles += casters.triangles();
        }
        const int own = static_cast<int>(pass.list.batches().size());
        FrameStats::drawCalls += own + shadowDraws + (pass.sky ? 1 : 0);
        FrameStats::shadowDrawCalls += shadowDraws;
        FrameStats::batches += own;
        FrameStats::instances += static_cast<int>(pass.list.instances().size());
        FrameStats::triangles += pass.list.triangles();
        FrameStats::culled += pass.list.culled();
        FrameStats::cameras += 1;
    }
    backend_->drawScene(SceneView{frameCameras_, drawn_, lighting_, viewport_, passes()});
    // The flat layer is produced every frame, window or not, so what tests read is what a player sees.
    backend_->drawFlat(Draw2D::produce(), viewport_);
}

void RenderService::onGUIBegin() {
    backend_->guiBegin(viewport_, Time::unscaledDeltaTime());
    GUI::beginFrame(static_cast<float>(viewport_.y));
    if (Input::getKeyDown(Key::F3)) FrameStats::overlay = !FrameStats::overlay;
    // Over everything the game's OnGUI code draws.
    const int depth = GUI::depth;
    GUI::depth = -1000000;
    FrameStats::drawOverlay();
    GUI::depth = depth;
}

void RenderService::onGUIEnd() {
    // The game's own overlay goes over the canvas, under the debugging windows.
    backend_->drawOverlay(GUI::endFrame(), viewport_);
    backend_->guiEnd();
    if (!pendingShot_.empty()) {
        const auto file = std::move(pendingShot_);
        pendingShot_.clear();
        std::string error;
        if (screenshot(file, &error)) {
            lastShotError_.clear();
            Debug::log("Screenshot saved to " + file.string());
        } else {
            lastShotError_ = error;
            Debug::logWarning("Screenshot not taken: " + error);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Screenshots.

void RenderService::requestScreenshot(std::filesystem::path file) {
    pendingShot_ = std::move(file);
}

bool RenderService::screenshot(const std::filesystem::path& file, std::string* error) {
    Pixels px;
    if (!backend_->readPixels(px, error)) return false;
    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    if (!stbi_write_png(file.string().c_str(), px.width, px.height, 4, px.rgba.data(), px.width * 4)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace engine
