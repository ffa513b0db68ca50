// What a street of the real city costs to draw: the play scene, loaded headless as the game loads it
// (the null backend builds the same draw lists as the window, so the counts agree with it), the player
// put at three places of the city, and, with argument 1, 100 of the game's own people (their bodies,
// poses and animation as in the streets) and 30 stand-in cars of 8 parts in the view in front of the
// player; the car parts share meshes and three materials, as a car kit would. Each benchmark reports the
// frame's draw calls (all passes: sky, shadow cascades, the cameras), the shadow ones, the camera batches and
// the triangles as counters.
#include "content/people/PersonBody.h"
#include "content/people/PersonLook.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "engine/store/Prefs.h"
#include "packages/vehicles/TrafficManager.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct View {
    glm::vec3 position, euler;
};
// A street with a junction, the square, and a long avenue.
constexpr View kViews[] = {
    {{-107.5f, -99.85f, 30.0f}, {0, 180, 0}},
    {{10.0f, -100.0f, 0.0f}, {0, 0, 0}},
    {{100.0f, -98.0f, -100.0f}, {0, 90, 0}}, // dropped onto the street from a little above
};

struct Crowd {
    std::shared_ptr<engine::Mesh> bodies[3] = {engine::Mesh::box({1.8f, 0.7f, 4.2f}),
                                               engine::Mesh::box({1.9f, 0.8f, 4.8f}),
                                               engine::Mesh::box({1.7f, 0.6f, 3.8f})};
    std::shared_ptr<engine::Mesh> cabin = engine::Mesh::box({1.6f, 0.6f, 2.2f});
    std::shared_ptr<engine::Mesh> glass = engine::Mesh::box({1.65f, 0.45f, 2.3f});
    std::shared_ptr<engine::Mesh> wheel = engine::Mesh::cylinder(0.34f, 0.22f, 12);
    std::shared_ptr<engine::Mesh> lamp = engine::Mesh::box({0.3f, 0.15f, 0.12f});
    // A car's paint, rubber and light.
    std::shared_ptr<engine::Texture> paint = engine::Texture::solid(0xf0f0f0ffu, "paint"),
                                     rubber = engine::Texture::solid(0x202020ffu, "rubber"),
                                     light = engine::Texture::solid(0xffffe0ffu, "light");
};

engine::MeshRenderer* part(const std::shared_ptr<engine::Mesh>& mesh,
                           const std::shared_ptr<engine::Texture>& t, engine::Transform* parent, glm::vec3 at,
                           glm::vec4 colour = glm::vec4(1.0f)) {
    auto* go = engine::GameObject::create("part", parent);
    go->transform().setLocalPosition(at);
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->texture = t;
    r->colour = colour;
    return r;
}

float jitter(int i, float span) {
    return static_cast<float>((i * 7919) % 1000) / 1000.0f * span;
}

// People on a band 4 to 40 m ahead of the player, cars 8 to 70 m ahead, all in the camera's view.
void addCrowd(const Crowd& k, const engine::Transform& player, const engine::Transform& camera) {
    glm::vec3 ahead = camera.forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const glm::vec3 side(ahead.z, 0.0f, -ahead.x), base = player.position();
    const glm::quat facing = glm::quatLookAt(-ahead, glm::vec3(0, 1, 0));
    // The game's own people, mostly passers-by, each of its own look.
    using content::people::PersonKind;
    const PersonKind kinds[] = {PersonKind::Citizen, PersonKind::Citizen, PersonKind::Citizen,
                                PersonKind::Brawler, PersonKind::Police,  PersonKind::Gunman};
    const float yaw = glm::degrees(std::atan2(-ahead.x, -ahead.z));
    for (int i = 0; i < 100; ++i) {
        const glm::vec3 at = base + ahead * (4.0f + static_cast<float>(i / 4) * 1.5f) +
                             side * (static_cast<float>(i % 4) * 2.5f - 3.75f + jitter(i, 0.8f));
        const auto look = content::people::PersonLook::make(kinds[i % 6], static_cast<std::uint32_t>(i));
        content::people::PersonBody::spawn(look, content::people::PersonBody::Controller::Street, at, yaw);
    }
    for (int i = 0; i < 30; ++i) {
        engine::Transform* root = &engine::GameObject::create("car")->transform();
        root->setPosition(base + ahead * (8.0f + static_cast<float>(i / 2) * 4.2f) +
                          side * (i % 2 ? 6.5f : -6.5f));
        root->setRotation(facing);
        const glm::vec4 colour{0.2f + jitter(i, 0.8f), 0.2f + jitter(i + 5, 0.6f), 0.3f, 1};
        part(k.bodies[i % 3], k.paint, root, {0, 0.65f, 0}, colour);
        part(k.cabin, k.paint, root, {0, 1.25f, -0.2f}, colour);
        part(k.glass, k.light, root, {0, 1.3f, -0.2f}, {0.5f, 0.6f, 0.7f, 0.45f})->castShadows = false;
        for (int w = 0; w < 4; ++w)
            part(k.wheel, k.rubber, root, {w % 2 ? 0.9f : -0.9f, 0.34f, w < 2 ? 1.4f : -1.4f})
                ->transform()
                .setLocalEulerAngles({0, 0, 90});
        part(k.lamp, k.light, root, {0, 0.8f, 2.2f})->emissive = {1, 1, 0.8f};
    }
}

void runStreet(benchmark::State& state) {
    platform::Platform::Scope phone;
    engine::Engine e;
    engine::RenderService::installHeadless(e, 1280, 720);
    e.loadSceneNow("Playarea");
    // Exactly the people and cars placed below: the game's own crowd and traffic stay home.
    packages::TrafficManager::manager->maxHumans = 0;
    packages::TrafficManager::manager->maxVehicles = 0;
    packages::TrafficManager::manager->maxParked = 0;
    engine::GameObject* player = engine::GameObject::find("Player");
    engine::GameObject* camera = engine::GameObject::findWithTag("MainCamera");
    if (!player || !camera) {
        state.SkipWithError("the play scene has no Player or no main camera");
        return;
    }
    const View& v = kViews[state.range(0)];
    player->transform().setPosition(v.position);
    player->transform().setEulerAngles(v.euler);
    for (int i = 0; i < 60; ++i)
        e.frame(kDt);
    // Where the follow camera has settled behind the player.
    const Crowd crowd;
    if (state.range(1) != 0) addCrowd(crowd, player->transform(), camera->transform());
    for (int i = 0; i < 10; ++i)
        e.frame(kDt);
    for (auto _ : state)
        e.frame(kDt);
    using engine::FrameStats;
    state.counters["drawCalls"] = FrameStats::drawCalls;
    state.counters["shadowDrawCalls"] = FrameStats::shadowDrawCalls;
    state.counters["batches"] = FrameStats::batches;
    state.counters["triangles"] = FrameStats::triangles;
}

// Args: the view (0..2), the crowd (0: the city alone, 1: with the people and cars).
void BM_CityStreetDraws(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("downtown-bench-street-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Prefs::open(dir);
    runStreet(state);
    engine::Prefs::close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CityStreetDraws)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
