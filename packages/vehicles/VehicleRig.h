#pragma once
// What a car and a motorbike are built from alike: the body with its mass, the chassis box round the
// centre of mass, and the raycast vehicle's wheels standing on springs that carry the weight.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "packages/vehicles/CarSpec.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {
class GameObject;
class RaycastVehicle;
class Rigidbody;
} // namespace engine

namespace packages {

struct VehicleRig {
    engine::Rigidbody* body = nullptr;
    engine::RaycastVehicle* vehicle = nullptr;

    // Fits `go` (keeping a body, a box and a vehicle it has, resized) with the wheels of `spec` at
    // `wheels` (indices into its wheel positions; the first two given as front ones when `frontCount`
    // says so), their springs sagging under `spec.mass` shared among `loadedWheels`.
    struct Wheels {
        std::initializer_list<std::size_t> indices;
        std::size_t frontCount;
        float loadedWheels;  // how many wheels share the weight
        float maxLoadFactor; // the most a spring may push, in weights of the whole vehicle
        bool rollFromSpec;   // false: no roll influence (something else holds the roll)
    };
    // Puts each wheel mesh (children of the vehicle, no colliders; empty entries skipped) on its simulated
    // wheel, so it spins and steers where the simulation has it.
    static void placeWheels(const engine::RaycastVehicle& vehicle,
                            const std::vector<engine::Ref<engine::Transform>>& wheels);
    static VehicleRig fit(engine::GameObject& go, const CarSpec& spec, float angularDrag,
                          const Wheels& wheels);
};

} // namespace packages
