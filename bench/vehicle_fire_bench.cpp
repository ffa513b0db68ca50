// A street with vehicles on fire: ten burning cars and ten burnt wrecks under their plumes, drawn by the
// headless renderer (the same batches as the window). Each iteration is one engine frame; the effects'
// pools are warm and turn over. Against it, the same street with the vehicles intact.
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleWreckKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/RenderService.h"
#include "packages/vehicles/VehicleDamage.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void street(benchmark::State& state, bool onFire) {
    using namespace content::vehicles;
    engine::Engine e;
    engine::RenderService::installHeadless(e, 1280, 720);
    engine::GameObject* cam = engine::GameObject::create("Main Camera");
    cam->addComponent<engine::Camera>()->farClipPlane = 300.0f;
    cam->transform().setPosition({0.0f, 8.0f, 30.0f});
    cam->transform().lookAt({0.0f, 0.0f, 0.0f});
    std::vector<packages::VehicleDamage*> burning;
    for (int i = 0; i < 20; ++i) {
        engine::GameObject* v =
            VehicleBody::build(VehicleLook::make(VehicleStyle::Saloon, static_cast<std::uint32_t>(i)));
        v->transform().setPosition(
            {static_cast<float>(i % 10) * 4.0f - 18.0f, 0.0f, static_cast<float>(i / 10) * 8.0f});
        packages::VehicleDamage& d = VehicleWreckKit::equip(*v, VehicleStyle::Saloon);
        if (!onFire) continue;
        d.damage(i < 10 ? 86.0f : 100.0f);
        if (i < 10) burning.push_back(&d);
    }
    for (int i = 0; i < 600; ++i) { // the bursts over, every pool turning over
        for (auto* d : burning)
            d->health = 14.0f;
        e.frame(kFrame);
    }
    for (auto _ : state) {
        for (auto* d : burning)
            d->health = 14.0f; // kept burning
        e.frame(kFrame);
    }
    state.counters["drawCalls"] = static_cast<double>(engine::FrameStats::drawCalls);
    state.counters["instances"] = static_cast<double>(engine::FrameStats::instances);
}

void BM_StreetOfBurningVehicles(benchmark::State& state) {
    street(state, true);
}
BENCHMARK(BM_StreetOfBurningVehicles)->Unit(benchmark::kMicrosecond);

void BM_StreetOfIntactVehicles(benchmark::State& state) {
    street(state, false);
}
BENCHMARK(BM_StreetOfIntactVehicles)->Unit(benchmark::kMicrosecond);

} // namespace
