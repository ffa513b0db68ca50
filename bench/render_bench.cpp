// What a street costs to draw: a street view with 100 walking people of 12 parts each, 30 cars of 8
// parts, a few hundred props and the buildings along it. Each benchmark reports the frame's draw calls
// (all passes: sky, shadow cascades, the camera), batches, instances and triangles as counters. The
// headless run builds the same draw lists as the window does; the window run needs a display
// (xvfb-run) and skips without one. Batching off draws every renderer on its own, as before instancing.
#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fills an engine with one fixed street and times whole frames of it. A benchmark installs a
// render service, makes the Kit, the camera and the street, runs ten warm-up frames, notes the
// allocation count and only then starts timing. Afterwards report turns FrameStats and that count
// into counters. BenchWalker keeps the people's transforms changing from frame to frame.
constexpr float kDt = 1.0f / 60.0f;

// Swings its limbs, so every frame has moving transforms to draw, as a walking crowd has.
class BenchWalker final : public engine::Behaviour {
public:
    std::vector<engine::Transform*> limbs;
    float phase = 0;
    void Update() override {
        // Adds 0.1 radian a frame, so a swing repeats after about 63 frames. The step is fixed and
        // agrees with engine time only because the benchmarks here pass kDt to frame.
        phase += kDt * 6.0f;
        for (std::size_t i = 0; i < limbs.size(); ++i) {
            // Each limb runs one radian ahead of the one before it: on the first update phase is
            // 0.1, so four limbs stand at about 3, 26.7, 25.9 and 1.2 degrees.
            const float swing = std::sin(phase + static_cast<float>(i)) * 30.0f;
            limbs[i]->setLocalEulerAngles({swing, 0, 0});
        }
        // About 0.02 m a frame with no turning back, so a long run carries people away from where
        // buildStreet put them and can shift the culled count.
        transform().setPosition(transform().position() + transform().forward() * (kDt * 1.2f));
    }
};

// One mesh per shape, handed to each renderer that shows it, because instancing can merge only
// renderers that share a mesh.
struct Kit {
    std::shared_ptr<engine::Mesh> head = engine::Mesh::sphere(0.12f, 8, 12);
    std::shared_ptr<engine::Mesh> torso = engine::Mesh::box({0.38f, 0.5f, 0.22f});
    std::shared_ptr<engine::Mesh> pelvis = engine::Mesh::box({0.34f, 0.18f, 0.2f});
    std::shared_ptr<engine::Mesh> limb = engine::Mesh::capsule(0.06f, 0.4f, 4, 8);
    std::shared_ptr<engine::Mesh> hand = engine::Mesh::sphere(0.05f, 4, 6);
    std::shared_ptr<engine::Mesh> foot = engine::Mesh::box({0.1f, 0.08f, 0.24f});
    std::shared_ptr<engine::Mesh> bodies[3] = {engine::Mesh::box({1.8f, 0.7f, 4.2f}),
                                               engine::Mesh::box({1.9f, 0.8f, 4.8f}),
                                               engine::Mesh::box({1.7f, 0.6f, 3.8f})};
    std::shared_ptr<engine::Mesh> cabins[2] = {engine::Mesh::box({1.6f, 0.6f, 2.2f}),
                                               engine::Mesh::box({1.7f, 0.7f, 2.8f})};
    std::shared_ptr<engine::Mesh> glass = engine::Mesh::box({1.65f, 0.45f, 2.3f});
    std::shared_ptr<engine::Mesh> wheel = engine::Mesh::cylinder(0.34f, 0.22f, 12);
    std::shared_ptr<engine::Mesh> lamp = engine::Mesh::box({0.3f, 0.15f, 0.12f});
    std::shared_ptr<engine::Mesh> pole = engine::Mesh::cylinder(0.07f, 5.0f, 8);
    std::shared_ptr<engine::Mesh> trunk = engine::Mesh::cylinder(0.15f, 2.5f, 8);
    std::shared_ptr<engine::Mesh> crown = engine::Mesh::sphere(1.2f, 6, 8);
    std::shared_ptr<engine::Mesh> bin = engine::Mesh::cylinder(0.3f, 0.9f, 10);
    std::shared_ptr<engine::Mesh> bench = engine::Mesh::box({1.6f, 0.45f, 0.5f});
    std::shared_ptr<engine::Mesh> unit = engine::Mesh::box();
    std::shared_ptr<engine::Mesh> ground = engine::Mesh::plane(400.0f, 20);
    std::shared_ptr<engine::Texture> facades[4] = {
        engine::Texture::solid(0xc8b8a0ffu, "facade a"), engine::Texture::solid(0xa0a8b8ffu, "facade b"),
        engine::Texture::solid(0xb89080ffu, "facade c"), engine::Texture::solid(0xd0d0c8ffu, "facade d")};
};

// The position is in the parent's space, or the world's when parent is null. Returning the
// renderer lets callers set its texture, emissive or castShadows, or hang further parts from its
// transform.
engine::MeshRenderer* part(const std::shared_ptr<engine::Mesh>& mesh, engine::Transform* parent, glm::vec3 at,
                           glm::vec4 colour) {
    auto* go = engine::GameObject::create("part", parent);
    go->transform().setLocalPosition(at);
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->colour = colour;
    return r;
}

// Repeatable scatter, so each run draws the same street. For i from 0 up the result lies in [0,
// span): i = 1 gives 7919 % 1000 = 919, thus 0.919 * span. The int product would overflow for i
// beyond about 271,000.
float jitter(int i, float span) {
    return static_cast<float>((i * 7919) % 1000) / 1000.0f * span;
}

// Even indices go to negative x and odd ones to positive, while i / 2 sets the distance along z,
// so pairs stand on opposite sides of the road. From the centre outwards come cars at 3, people
// from 9 to 11, props at 12 and buildings centred at 22. The loops make 1 + 40 + 450 + 1300 + 240
// = 2031 renderers.
void buildStreet(const Kit& k) {
    part(k.ground, nullptr, {0, 0, 0}, {0.35f, 0.36f, 0.38f, 1});
    // Buildings both sides, one box scaled to each lot, four facades.
    for (int i = 0; i < 40; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float height = 8.0f + jitter(i, 24.0f);
        auto* b =
            part(k.unit, nullptr, {side * 22.0f, height * 0.5f, static_cast<float>(i / 2) * 16.0f - 40.0f},
                 glm::vec4(1.0f));
        // The scale serves as the building's size, and the centre at half the height puts its foot
        // at y = 0. For i = 1 the height is 8 + 22.056, about 30.06.
        b->transform().setLocalScale({14.0f, height, 14.0f});
        b->texture = k.facades[i % 4];
    }
    // Props along both pavements: lamps, trees, bins and benches.
    for (int i = 0; i < 300; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float z = static_cast<float>(i / 2) * 2.2f - 40.0f;
        engine::Transform* root = &engine::GameObject::create("prop")->transform();
        root->setPosition({side * 12.0f, 0, z});
        // Side follows the parity of i as well, so lamps and bins land on the negative x side,
        // trees and benches on the positive.
        switch (i % 4) {
        case 0:
            part(k.pole, root, {0, 2.5f, 0}, {0.2f, 0.2f, 0.22f, 1});
            part(k.lamp, root, {-side * 0.3f, 5.0f, 0}, {0.9f, 0.9f, 0.8f, 1})->emissive = {1.0f, 0.9f, 0.6f};
            break;
        case 1:
            part(k.trunk, root, {0, 1.25f, 0}, {0.35f, 0.25f, 0.15f, 1});
            part(k.crown, root, {0, 3.2f, 0}, {0.2f + jitter(i, 0.2f), 0.5f, 0.2f, 1});
            break;
        case 2:
            part(k.bin, root, {0, 0.45f, 0}, {0.15f, 0.3f, 0.15f, 1});
            break;
        default:
            part(k.bench, root, {0, 0.25f, 0}, {0.45f, 0.3f, 0.2f, 1});
            break;
        }
    }
    // People on the pavements: twelve parts on six shared meshes, each template its own colours.
    for (int i = 0; i < 100; ++i) {
        auto* go = engine::GameObject::create("person");
        const float side = i % 2 ? 1.0f : -1.0f;
        go->transform().setPosition(
            {side * (9.0f + jitter(i, 2.0f)), 0, static_cast<float>(i / 2) * 3.0f - 30.0f});
        go->transform().setEulerAngles({0, i % 3 ? 0.0f : 180.0f, 0});
        auto* walker = go->addComponent<BenchWalker>();
        engine::Transform* root = &go->transform();
        const glm::vec4 shirt{0.2f + jitter(i, 0.7f), 0.3f, 0.6f - jitter(i + 3, 0.4f), 1};
        const glm::vec4 trousers{0.2f, 0.2f, 0.3f + jitter(i + 1, 0.3f), 1}, skin{0.85f, 0.65f, 0.5f, 1};
        part(k.pelvis, root, {0, 0.95f, 0}, trousers);
        part(k.torso, root, {0, 1.3f, 0}, shirt);
        part(k.head, root, {0, 1.68f, 0}, skin);
        // Five renderers a side, which with pelvis, torso and head makes 13 a person.
        for (float s : {-1.0f, 1.0f}) {
            auto* upperArm = part(k.limb, root, {s * 0.25f, 1.35f, 0}, shirt);
            auto* lowerArm = part(k.limb, &upperArm->transform(), {0, -0.35f, 0}, skin);
            part(k.hand, &lowerArm->transform(), {0, -0.28f, 0}, skin);
            auto* thigh = part(k.limb, root, {s * 0.1f, 0.7f, 0}, trousers);
            part(k.foot, &thigh->transform(), {0, -0.62f, 0.05f}, {0.1f, 0.1f, 0.1f, 1});
            // Only the upper arm and thigh are swung; the lower arm, hand and foot are their
            // descendants and move with them.
            walker->limbs.push_back(&upperArm->transform());
            walker->limbs.push_back(&thigh->transform());
        }
    }
    // Cars in both lanes: body, cabin, see-through glass, four wheels, lights.
    for (int i = 0; i < 30; ++i) {
        engine::Transform* root = &engine::GameObject::create("car")->transform();
        const float lane = i % 2 ? 3.0f : -3.0f;
        root->setPosition({lane, 0, static_cast<float>(i / 2) * 9.0f - 35.0f});
        const glm::vec4 paint{0.2f + jitter(i, 0.8f), 0.2f + jitter(i + 5, 0.6f), 0.3f, 1};
        part(k.bodies[i % 3], root, {0, 0.65f, 0}, paint);
        part(k.cabins[i % 2], root, {0, 1.25f, -0.2f}, paint);
        part(k.glass, root, {0, 1.3f, -0.2f}, {0.5f, 0.6f, 0.7f, 0.45f})->castShadows = false;
        for (int w = 0; w < 4; ++w) {
            // w % 2 picks the side and w < 2 the front pair. The hub height equals the wheel's
            // radius, 0.34, so the tyre meets the road at y = 0.
            auto* wheel = part(k.wheel, root, {w % 2 ? 0.9f : -0.9f, 0.34f, w < 2 ? 1.4f : -1.4f},
                               {0.08f, 0.08f, 0.08f, 1});
            // Cylinders stand along y, as the poles do, so a quarter turn about z lays the axle
            // across the car.
            wheel->transform().setLocalEulerAngles({0, 0, 90});
        }
        part(k.lamp, root, {0, 0.8f, 2.2f}, {1, 1, 0.9f, 1})->emissive = {1, 1, 0.8f};
    }
}

engine::Camera* streetCamera() {
    auto* go = engine::GameObject::create("Main Camera");
    go->transform().setPosition({0, 4.5f, -48.0f});
    go->transform().lookAt({0, 2.0f, 0.0f});
    auto* cam = go->addComponent<engine::Camera>();
    // Reaches past the end of the street: the last prop is at z = 287.8, about 336 from the
    // camera.
    cam->farClipPlane = 600.0f;
    return cam;
}

// Call it after the timed loop: FrameStats is read as the last frame left it, unaveraged, and only
// the allocations are divided by the iterations.
void report(benchmark::State& state, std::uint64_t allocsBefore) {
    using engine::FrameStats;
    state.counters["drawCalls"] = FrameStats::drawCalls;
    state.counters["shadowDrawCalls"] = FrameStats::shadowDrawCalls;
    state.counters["batches"] = FrameStats::batches;
    state.counters["instances"] = FrameStats::instances;
    state.counters["triangles"] = FrameStats::triangles;
    state.counters["culled"] = FrameStats::culled;
    state.counters["renderMs"] = FrameStats::renderMs;
    const auto allocs = static_cast<double>(bench::AllocCounter::count() - allocsBefore);
    state.counters["allocs/frame"] =
        allocs / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_StreetFrameHeadless(benchmark::State& state) {
    engine::Engine e;
    auto& render = engine::RenderService::installHeadless(e, 1280, 720);
    render.setBatching(state.range(0) != 0);
    const Kit kit;
    streetCamera();
    buildStreet(kit);
    // Work done only in the first frames stays out of both the timing and the allocation count,
    // which is read after them.
    for (int i = 0; i < 10; ++i)
        e.frame(kDt);
    const std::uint64_t before = bench::AllocCounter::count();
    for (auto _ : state)
        e.frame(kDt);
    report(state, before);
}
BENCHMARK(BM_StreetFrameHeadless)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_StreetFrameWindow(benchmark::State& state) {
    engine::Engine e;
    std::string error;
    // With DISPLAY unset, installWindow is not tried and error stays empty. The return matters, as
    // the code below dereferences the installed service.
    if (!std::getenv("DISPLAY") ||
        !engine::RenderService::installWindow(e, 1280, 720, "street bench", &error)) {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    auto& render = *e.service<engine::RenderService>();
    render.setBatching(state.range(0) != 0);
    render.lighting().shadows = state.range(1) != 0;
    const Kit kit;
    streetCamera();
    buildStreet(kit);
    for (int i = 0; i < 10; ++i)
        e.frame(kDt);
    if (const char* shot = std::getenv("DOWNTOWN_BENCH_SHOT")) render.screenshot(shot);
    const std::uint64_t before = bench::AllocCounter::count();
    for (auto _ : state)
        e.frame(kDt);
    report(state, before);
    // The backend's own tally, set beside the drawCalls that report took from FrameStats.
    state.counters["deviceDrawCalls"] = render.backend().sceneDrawCalls();
}
// Args: batching, shadows. Under Xvfb the GL is Mesa's software rasteriser, so the shadow maps' fill
// weighs far more than on a GPU.
BENCHMARK(BM_StreetFrameWindow)->Args({1, 1})->Args({1, 0})->Args({0, 0})->Unit(benchmark::kMicrosecond);

} // namespace
