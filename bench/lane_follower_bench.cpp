// What the traffic driver costs per vehicle and frame on the generated city: drivers spread over the
// road lanes, each steering a kinematic car at 60 Hz through the lights (run on a game clock), the
// world answering with the lights only, so the figure is the driver's own work. Reports the time per
// driver update and the heap allocations per update (which should be none).
#include "bench/AllocCounter.h"
#include "content/city/CityGenerator.h"
#include "content/city/CityStreets.h"
#include "packages/vehicles/LaneFollower.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

const packages::StreetNetwork& network() {
    static const packages::StreetNetwork net =
        content::buildStreetNetwork(content::generateCity(content::CityParams::load()));
    return net;
}

class LightsOnly : public packages::TrafficSense {
public:
    float clock = 0.0f;
    packages::LightState lightAt(int lane) override { return network().lightAt(lane, clock); }
    packages::SensedObstacle vehicleAhead(const packages::LanePath&, float) override { return {}; }
    packages::SensedObstacle personAhead(const packages::LanePath&, float) override { return {}; }
    int junctionTraffic(int, packages::JunctionVehicle*, int) override { return 0; }
};

struct Car {
    glm::vec3 centre{0.0f};
    float yaw = 0.0f, speed = 0.0f;
    glm::vec3 forward() const { return {std::sin(yaw), 0.0f, std::cos(yaw)}; }
};

void BM_LaneFollowerUpdate(benchmark::State& state) {
    const packages::StreetNetwork& net = network();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<packages::LaneFollower> drivers;
    std::vector<Car> cars;
    drivers.reserve(count);
    for (std::size_t i = 0, lane = 0; i < count; ++lane) {
        const packages::Lane& l = net.lanes.lane(static_cast<int>(lane % net.lanes.size()));
        if (l.kind != packages::LaneKind::Road || l.length < 20.0f) continue;
        const packages::LanePoint at = net.lanes.pointAt(static_cast<int>(lane % net.lanes.size()), 5.0f);
        Car c;
        c.centre = at.point;
        c.yaw = std::atan2(at.direction.x, at.direction.z);
        cars.push_back(c);
        drivers.emplace_back(net, static_cast<std::uint32_t>(i));
        drivers.back().place(c.centre, c.forward());
        ++i;
    }
    LightsOnly sense;
    const packages::LaneFollowerParams p;
    std::uint64_t updates = 0, allocations = 0;
    std::vector<packages::DriveCommand> commands(count);
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocCounter::count();
        for (std::size_t i = 0; i < count; ++i)
            commands[i] = drivers[i].update(cars[i].centre, cars[i].forward(), cars[i].speed, sense);
        allocations += bench::AllocCounter::count() - before;
        benchmark::DoNotOptimize(commands.data());
        state.PauseTiming();
        for (std::size_t i = 0; i < count; ++i) {
            Car& c = cars[i];
            const packages::DriveCommand& cmd = commands[i];
            c.speed = std::max(0.0f, c.speed + (cmd.throttle * p.maxAccel - cmd.brake * p.maxBrake) * kDt);
            c.yaw += c.speed * std::tan(cmd.steer * p.maxSteerAngle) / p.wheelBase * kDt;
            c.centre += c.forward() * (c.speed * kDt);
        }
        state.ResumeTiming();
        updates += count;
        sense.clock += kDt;
    }
    state.counters["allocs/update"] = static_cast<double>(allocations) / static_cast<double>(updates);
    state.SetItemsProcessed(static_cast<std::int64_t>(updates));
}
BENCHMARK(BM_LaneFollowerUpdate)->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
