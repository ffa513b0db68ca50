#pragma once
// Simple polygons in the ground plane (x, z) for footprints, roofs and junction plates. The kit keeps
// them in the order whose walls face out when walked a -> b with cross(b - a, up) (negative signed
// area in x/z); `wallOrder` turns any simple polygon that way.
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace content::kit {

using Polygon = std::vector<glm::vec2>;

// Half the sum of x_i z_(i+1) - x_(i+1) z_i.
float signedArea(const Polygon& p);
Polygon wallOrder(Polygon p);
// Every edge moved `distance` inwards (negative: outwards), corners mitred. An inset that turns the
// polygon inside out or collapses it returns an empty polygon.
Polygon inset(const Polygon& p, float distance);
// Ear clipping: index triples into `p` (in wall order), each wound to face up.
std::vector<std::uint32_t> triangulate(const Polygon& p);
bool contains(const Polygon& p, glm::vec2 point);
float distanceToEdges(const Polygon& p, glm::vec2 point);

} // namespace content::kit
