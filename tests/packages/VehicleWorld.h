#pragma once
// A flat world with real Bullet for the vehicle tests: a ground slab whose top is y = 0, and cars and
// bikes built from their specs standing on it, with wheel meshes as children.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "packages/vehicles/BikeController.h"
#include "packages/vehicles/CarController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <memory>
#include <string>
#include <vector>

namespace vehicle_test {

using engine::GameObject;
using glm::vec3;
using packages::BikeController;
using packages::CarController;
using packages::CarSpec;

// One physics step a frame, so a frame is a step of the vehicle's own.
constexpr float kDt = 0.02f;

// A flat road of triangles 6 km square, as the city's streets are made: a ray against one box that size
// would be centimetres out far from its middle.
inline GameObject* ground(float size = 6000.0f, int cells = 60) {
    std::vector<vec3> vertices;
    std::vector<int> indices;
    const float step = size / static_cast<float>(cells);
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j)
            vertices.emplace_back(-size * 0.5f + step * static_cast<float>(i), 0.0f,
                                  -size * 0.5f + step * static_cast<float>(j));
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const int a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    GameObject* g = GameObject::create("Ground");
    g->addComponent<engine::MeshCollider>()->setMesh(std::move(vertices), std::move(indices));
    return g;
}

// The height of the root (the centre of mass) with the wheels on the ground.
inline float rideHeight(const CarSpec& s) {
    return s.wheelRadius - s.wheelPositions[0].y;
}

inline GameObject* wheelMesh(GameObject& vehicle, const std::string& name, vec3 at) {
    GameObject* w = GameObject::create(name, &vehicle.transform());
    w->transform().setLocalPosition(at);
    return w;
}

inline CarController* makeCar(const CarSpec& spec, vec3 at, float yawDegrees = 0.0f,
                              const std::string& name = "Car") {
    GameObject* o = GameObject::create(name);
    o->transform().setPosition(at + vec3(0.0f, rideHeight(spec), 0.0f));
    o->transform().setEulerAngles({0.0f, yawDegrees, 0.0f});
    auto* car = o->addComponent<CarController>();
    car->applySpec(spec);
    const char* names[] = {"FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"};
    for (std::size_t i = 0; i < 4; ++i)
        car->wheels.emplace_back(&wheelMesh(*o, names[i], spec.wheelPositions[i])->transform());
    return car;
}

inline BikeController* makeBike(vec3 at, float yawDegrees = 0.0f) {
    const CarSpec spec = CarSpec::motorbike();
    GameObject* o = GameObject::create("Bike");
    o->transform().setPosition(at + vec3(0.0f, rideHeight(spec), 0.0f));
    o->transform().setEulerAngles({0.0f, yawDegrees, 0.0f});
    auto* bike = o->addComponent<BikeController>();
    bike->applySpec(spec);
    bike->wheels.emplace_back(&wheelMesh(*o, "FrontWheel", spec.wheelPositions[0])->transform());
    bike->wheels.emplace_back(&wheelMesh(*o, "RearWheel", spec.wheelPositions[2])->transform());
    return bike;
}

// Degrees the object is tipped over sideways (positive: to its right).
inline float rollDegrees(const engine::Transform& t) {
    return glm::degrees(std::atan2(-t.right().y, t.up().y));
}

// Degrees between where the object points and where it goes, on the ground.
inline float slipDegrees(const engine::Transform& t, vec3 velocity) {
    velocity.y = 0.0f;
    if (glm::length(velocity) < 1.0f) return 0.0f;
    vec3 f = t.forward();
    f.y = 0.0f;
    const float c = glm::dot(glm::normalize(f), glm::normalize(velocity));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

class VehicleWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::setEcho(false);
        engine::Random::seed(5);
        engine_ = std::make_unique<engine::Engine>();
        ground();
    }
    void TearDown() override { engine_.reset(); }

    void run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += kDt)
            engine_->frame(kDt);
    }
    // Runs frames until `done` holds or `limit` seconds pass; the seconds taken.
    template <class Done> float runUntil(Done done, float limit) {
        float t = 0.0f;
        for (; t < limit && !done(); t += kDt)
            engine_->frame(kDt);
        return t;
    }

    std::unique_ptr<engine::Engine> engine_;
};

} // namespace vehicle_test
