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
#include "engine/render/RenderGroup.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/GlBackend.h"

#include <stb/stb_image_write.h>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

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
    regroup_ = true;
}

void RenderService::removeRenderer(Renderer& r) {
    if (!holds(r)) return;
    renderers_[r.slot_] = nullptr;
    r.slot_ = Renderer::kNoSlot;
    holes_ = true;
}

void RenderService::addGroup(RenderGroup& g) {
    if (std::find(groups_.begin(), groups_.end(), &g) == groups_.end()) groups_.push_back(&g);
    regroup_ = true;
}

void RenderService::removeGroup(RenderGroup& g) {
    std::erase(groups_, &g);
    std::replace(groupOf_.begin(), groupOf_.end(), &g, static_cast<RenderGroup*>(nullptr));
    regroup_ = true;
}

void RenderService::regroup() {
    regroup_ = false;
    groupEpoch_ = Transform::hierarchyEpoch();
    groupOf_.assign(renderers_.size(), nullptr);
    // Outer groups first, so that a group inside another (a driver in a car) takes its own renderers.
    groupOrder_.clear();
    for (RenderGroup* g : groups_) {
        if (!g->isAlive()) continue;
        groupOrder_.push_back(g);
    }
    auto depth = [](const RenderGroup* g) {
        int d = 0;
        for (const Transform* t = g->transform().parent(); t; t = t->parent())
            ++d;
        return d;
    };
    for (std::size_t i = 1; i < groupOrder_.size(); ++i)
        for (std::size_t j = i; j > 0 && depth(groupOrder_[j]) < depth(groupOrder_[j - 1]); --j)
            std::swap(groupOrder_[j], groupOrder_[j - 1]);
    for (RenderGroup* g : groupOrder_) {
        // Renderers that joined may be in view: every one is looked at again before the group hides.
        g->hidden_ = false;
        walk_.clear();
        walk_.push_back(&g->transform());
        while (!walk_.empty()) {
            Transform* t = walk_.back();
            walk_.pop_back();
            for (const auto& c : t->gameObject().components())
                if (auto* r = dynamic_cast<Renderer*>(c.get()); r && holds(*r)) groupOf_[r->slot_] = g;
            for (Transform* child : t->children())
                walk_.push_back(child);
        }
    }
}

void RenderService::closeHoles() {
    if (!holes_) return;
    holes_ = false;
    regroup_ = true;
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

void RenderService::refreshVolumes() {
    volumesFrame_ = Time::frameCount();
    collectEnabledCameras(frameCameras_);
    views_.clear();
    volumes_.clear();
    eyes_.clear();
    for (Camera* cam : frameCameras_) {
        const std::array<Plane, 6> planes = cam->calculateFrustumPlanes();
        if (cam->countsForVisibility) {
            views_.push_back({cam->cullingMask, planes});
            eyes_.push_back(cam->transform().position());
        }
        // The cameras the render step fits shadow cascades for.
        const bool shadows =
            lighting_.shadows && !cam->orthographic && !cam->targetTexture && lighting_.shadowDistance > 0.0f;
        volumes_.push_back({cam->cullingMask, planes, shadows});
    }
}

Bounds RenderService::shadowReach(const Bounds& b) const {
    // A shadow map's volume reaches far towards the sun and round the whole slice of view it serves, so
    // a group in it may throw no shadow anyone sees. What counts is where its shadow falls: along the
    // light, down to its own height below its bottom (the street under a person, a wall beside a car).
    const glm::vec3 l = glm::normalize(lighting_.lightDirection);
    const float down = std::max(-l.y, 0.1f);
    const float length = std::min((2.0f * b.size().y + 2.0f) / down, lighting_.shadowDistance);
    Bounds s = b;
    s.encapsulate(b.min() + l * length);
    s.encapsulate(b.max() + l * length);
    return s;
}

bool RenderService::insideVolumes(const Bounds& b, int layerBits) const {
    for (const DrawVolume& v : volumes_) {
        if (!(v.cullingMask & layerBits)) continue;
        if (testPlanesAABB(v.planes, b)) return true;
        if (v.shadows && testPlanesAABB(v.planes, shadowReach(b))) return true;
    }
    return false;
}

bool RenderService::mayBeDrawn(const Bounds& b, int layerBits) {
    if (volumesFrame_ != Time::frameCount()) refreshVolumes();
    return insideVolumes(b, layerBits);
}

float RenderService::distanceToNearestEye(const glm::vec3& p) {
    if (volumesFrame_ != Time::frameCount()) refreshVolumes();
    float nearest = 1e30f;
    for (const glm::vec3& eye : eyes_)
        nearest = std::min(nearest, glm::length(p - eye));
    return nearest;
}

bool RenderService::evaluate(Renderer& r, RenderGroup* group) {
    bool seen = false;
    // A culled group's renderers are out of every view, whatever their own state.
    const bool culled = group && group->culled_;
    const bool active = !culled && r.isActiveAndEnabled();
    // Drawn this frame even when on its way out, as the render step has always drawn it.
    if (active && DrawList::collect(r, sources_)) drawn_.push_back(&r);
    if (active && !r.isDestroyRequested()) {
        const Bounds b = r.bounds();
        const int layerBit = 1 << (r.gameObject().layer() & 31);
        if (group) {
            // The group's box must hold every part of it the next time it is tested.
            group->layerBits_ |= layerBit;
            const Bounds& box = group->worldBox_;
            if (!group->hasLocalBounds() || glm::any(glm::lessThan(b.min(), box.min())) ||
                glm::any(glm::greaterThan(b.max(), box.max()))) {
                group->include(b);
                group->worldBox_ = group->worldBounds();
            }
        }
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
    // Cameras may have moved since a question earlier in the frame: worked out again.
    refreshVolumes();
    closeHoles();
    if (regroup_ || groupEpoch_ != Transform::hierarchyEpoch()) regroup();
    // One box per group against every volume; a group outside all of them skips its renderers. A group
    // whose renderers have not been looked at yet, or one switched off, is not culled.
    for (RenderGroup* g : groups_) {
        bool culled = false;
        g->tested_ = g->isAlive() && g->isActiveAndEnabled();
        if (g->tested_ && g->hasLocalBounds()) {
            g->worldBox_ = g->worldBounds();
            culled = g->layerBits_ != 0 && !insideVolumes(g->worldBox_, g->layerBits_);
        }
        if (!culled) g->hidden_ = false;
        g->culled_ = culled;
    }
    drawn_.clear();
    sources_.clear();
    bool handled = false;
    // Handlers may add renderers (seen from the next pass) or remove them (their slots go null).
    const std::size_t n = renderers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RenderGroup* g = i < groupOf_.size() ? groupOf_[i] : nullptr;
        if (g && !g->tested_) g = nullptr;
        if (g && g->culled_ && g->hidden_) continue;
        if (Renderer* r = renderers_[i]; r && r->isAlive()) handled |= evaluate(*r, g);
    }
    // The renderers of the groups culled this pass have all heard that they went out of view.
    for (RenderGroup* g : groups_)
        if (g->culled_) g->hidden_ = true;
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
