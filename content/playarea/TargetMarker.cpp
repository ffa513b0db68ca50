#include "content/playarea/TargetMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/CrossIndication.h"

#include <cmath>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace content {
namespace {

using glm::vec3;

// Both faces of every triangle, so the flat marker shows from either side.
void addTwoSided(std::vector<std::uint32_t>& indices, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c, a, c, b});
}

// A flat ring in the marker's x-y plane (it faces +z, toward the camera) and, under it, an arrow
// pointing down: a dozen segments, a few dozen triangles.
std::shared_ptr<engine::Mesh> markerMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        std::vector<vec3> v;
        std::vector<std::uint32_t> idx;
        constexpr int kSegments = 12;
        constexpr float kOuter = 0.32f, kInner = 0.22f, kRingY = 0.25f;
        for (int i = 0; i < kSegments; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSegments;
            v.push_back({kOuter * std::cos(a), kRingY + kOuter * std::sin(a), 0.0f});
            v.push_back({kInner * std::cos(a), kRingY + kInner * std::sin(a), 0.0f});
        }
        for (std::uint32_t i = 0; i < kSegments; ++i) {
            const std::uint32_t o0 = 2 * i, i0 = o0 + 1, o1 = (2 * i + 2) % (2 * kSegments), i1 = o1 + 1;
            addTwoSided(idx, o0, o1, i1);
            addTwoSided(idx, o0, i1, i0);
        }
        // The arrow under the ring: a stem and a head, tip at the marker's origin.
        const auto base = static_cast<std::uint32_t>(v.size());
        v.insert(v.end(), {{-0.05f, -0.08f, 0.0f},
                           {0.05f, -0.08f, 0.0f},
                           {0.05f, -0.02f, 0.0f},
                           {-0.05f, -0.02f, 0.0f},
                           {-0.14f, -0.08f, 0.0f},
                           {0.14f, -0.08f, 0.0f},
                           {0.0f, -0.3f, 0.0f}});
        v[base + 2].y = kRingY - kOuter; // the stem reaches up to the ring
        v[base + 3].y = kRingY - kOuter;
        addTwoSided(idx, base + 0, base + 1, base + 2);
        addTwoSided(idx, base + 0, base + 2, base + 3);
        addTwoSided(idx, base + 4, base + 5, base + 6);
        return engine::Mesh::fromArrays(std::move(v), std::move(idx), {}, "target marker");
    }();
    return mesh;
}

engine::GameObject* look(engine::GameObject& marker, const char* name, glm::vec4 colour) {
    engine::GameObject* o = engine::GameObject::create(name, &marker.transform());
    o->transform().setLocalPosition({0.0f, TargetMarker::kLookLift, 0.0f});
    o->transform().setLocalScale(glm::vec3(TargetMarker::kLookSize));
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = markerMesh();
    r->colour = colour;
    r->castShadows = false;
    return o;
}

const engine::TemplateRegistration crossTemplate(TargetMarker::kTemplate, [] {
    engine::GameObject* marker = engine::GameObject::create(TargetMarker::kTemplate);
    marker->setTag("Cross");
    // Made under a person, it starts where the targeting keeps it afterwards.
    marker->transform().setPosition({0.0f, 1.2f, 0.0f});
    // Shots and the camera's rays pass through it; only its "Cross" contact with a person counts.
    marker->setLayer(engine::Physics::kIgnoreRaycastLayer);
    auto* contact = marker->addComponent<engine::SphereCollider>();
    contact->setIsTrigger(true);
    contact->setRadius(0.2f);
    // A body of its own, carried along: under a person it would otherwise become a part of the person's
    // body, and a part never touches the body it belongs to.
    auto* carried = marker->addComponent<engine::Rigidbody>();
    carried->setIsKinematic(true);
    carried->setUseGravity(false);
    auto* indication = marker->addComponent<game::CrossIndication>();
    indication->blue = look(*marker, "Blue", {0.15f, 0.45f, 1.0f, 1.0f});
    engine::GameObject* red = look(*marker, "Red", {1.0f, 0.12f, 0.1f, 1.0f});
    red->setActive(false);
    indication->red = red;
    return marker;
});

} // namespace
} // namespace content
