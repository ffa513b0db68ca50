#pragma once
// One prop as the kit shares it: its parts (each a mesh with a material, built once per process) and the
// solid shapes its collider is made of, relative to its origin on the ground, front towards +z.
#include "content/city/kit/KitMaterial.h"
#include "content/city/kit/MeshData.h"
#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace content::kit {

struct PropPart {
    // What a component looks the part up by: "body" for the still part, the lamps of a signal by colour
    // ("red", "amber", "green", "walk", "stop"), "light" for what shines on its own.
    std::string role;
    KitMaterial material = KitMaterial::Plain;
    MeshData data;
    std::shared_ptr<engine::Mesh> mesh;
};

struct PropCollider {
    enum class Shape { Box, Capsule };
    Shape shape = Shape::Box;
    glm::vec3 centre{0.0f};
    // A box's full size; a capsule's diameter in x and total height in y.
    glm::vec3 size{1.0f};
};

struct PropModel {
    std::vector<PropPart> parts;
    std::vector<PropCollider> colliders;

    const PropPart* part(const std::string& role) const {
        for (const auto& p : parts)
            if (p.role == role) return &p;
        return nullptr;
    }
};

} // namespace content::kit
