#pragma once
// Puts the kit into a scene: merged batches as still renderers, and props as objects whose parts share
// the library's meshes, with their colliders.
#include "content/city/kit/PropKind.h"
#include "content/city/kit/StaticBatcher.h"
#include "engine/core/GameObject.h"

#include <glm/vec3.hpp>

#include <string_view>
#include <vector>

namespace content::kit {

class KitSpawner {
public:
    // One object per batch, drawn with its material; they do not move.
    static std::vector<engine::GameObject*> spawnBatches(const std::vector<StaticBatch>& batches,
                                                         engine::Transform* parent = nullptr,
                                                         float glow = 0.35f);
    // A prop standing at `position` turned `yaw` radians about y: an object with a child renderer per
    // part (named after the part's role) and its colliders.
    static engine::GameObject* spawnProp(PropKind kind, int variant, glm::vec3 position, float yaw,
                                         engine::Transform* parent = nullptr, bool colliders = true);
    // Lights one lamp of a spawned signal ("red", "amber", "green"; "walk", "stop") in its own colour
    // and puts the others out; an unknown role puts them all out.
    static void lightSignal(engine::GameObject& signal, std::string_view role);
    static glm::vec3 signalColour(std::string_view role);
};

} // namespace content::kit
