// One physics frame of a street full of cars driving on their raycast wheels, against Bullet's own wheel
// update for the same cars in the same run (the `bullet_us` counter): what the controllers, the engine's
// world and its bookkeeping add on top of Bullet.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastVehicle.h"
#include "packages/vehicles/CarController.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// A flat road of triangles 1 km square, as the city's streets are made.
void road() {
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    const int cells = 20;
    const float size = 1000.0f, step = size / cells;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
            vertices.emplace_back(-size * 0.5f + step * static_cast<float>(i), 0.0f,
                                  -size * 0.5f + step * static_cast<float>(j));
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const int a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    engine::GameObject::create("Road")->addComponent<engine::MeshCollider>()->setMesh(std::move(vertices),
                                                                                      std::move(indices));
}

// Cars in rows 8 m apart, each circling gently at a steady throttle, with wheel meshes to place.
void traffic(int cars) {
    const char* models[] = {"hatchback", "saloon", "van", "taxi", "police"};
    for (int i = 0; i < cars; ++i) {
        const packages::CarSpec spec = packages::CarSpec::named(models[i % 5]);
        auto* o = engine::GameObject::create("Car " + std::to_string(i));
        o->transform().setPosition({static_cast<float>(i % 10) * 30.0f - 150.0f,
                                    spec.wheelRadius - spec.wheelPositions[0].y,
                                    static_cast<float>(i / 10) * 30.0f - 100.0f});
        auto* car = o->addComponent<packages::CarController>();
        car->applySpec(spec);
        for (std::size_t w = 0; w < 4; ++w) {
            auto* mesh = engine::GameObject::create("Wheel", &o->transform());
            mesh->transform().setLocalPosition(spec.wheelPositions[w]);
            car->wheels.emplace_back(&mesh->transform());
        }
        car->drive(0.4f, 0.25f, false);
    }
}

void BM_VehicleFrame(benchmark::State& state) {
    engine::Engine e;
    road();
    traffic(static_cast<int>(state.range(0)));
    // Up to speed and settled into their circles.
    for (int i = 0; i < 150; ++i)
        e.frame(0.02f);
    engine::RaycastVehicle::setTiming(true);
    for (auto _ : state)
        e.frame(0.02f); // one fixed step a frame
    state.counters["bullet_us"] =
        benchmark::Counter(engine::RaycastVehicle::timedSeconds() * 1e6, benchmark::Counter::kAvgIterations);
    engine::RaycastVehicle::setTiming(false);
}
BENCHMARK(BM_VehicleFrame)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

} // namespace
