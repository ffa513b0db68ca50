#pragma once
// What the play scene's builders share: the height of the placeholder ground, and a shorthand for
// giving an object a coloured mesh.
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec4.hpp>

#include <memory>

namespace content {

// The top of the placeholder ground, at the height the missions' fixed player placements use.
inline constexpr float kGroundTop = -100.0f;

engine::MeshRenderer* show(engine::GameObject& o, std::shared_ptr<engine::Mesh> mesh, glm::vec4 colour);

} // namespace content
