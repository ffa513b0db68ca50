#pragma once
// Puts the generated city into the running scene under one root object "City": the merged still
// geometry, the mini-map's plan on its own layer, the ground and street colliders, solids for the
// buildings and walls, the props' colliders, the traffic lights run by a TrafficLights component, and
// the navigation mesh (loaded from its cache, or built off the main thread).
#include "content/city/CityModel.h"
#include "engine/core/GameObject.h"

namespace content {

engine::GameObject* buildCity(const CityModel& model = CityModel::shared());

} // namespace content
