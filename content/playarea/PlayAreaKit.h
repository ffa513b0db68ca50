#pragma once
// What the play scene's builders share: the height of the placeholder ground, and shorthands for giving
// an object a coloured mesh and for hanging a coloured part under another.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>

namespace content {

// The top of the placeholder ground, at the height the missions' fixed player placements use.
inline constexpr float kGroundTop = -100.0f;

engine::MeshRenderer* show(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh, glm::vec4 colour);
// A child `name` of `parent` at the local pose (`at`, Euler angles `euler` in degrees) showing `mesh`.
engine::GameObject* part(engine::Transform& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                         glm::vec3 at, glm::vec4 colour, glm::vec3 euler = glm::vec3(0.0f));

} // namespace content
