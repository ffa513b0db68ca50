/*
 * Builds the plants and the fountain as models made of coloured mesh parts and simple colliders.
 * The entry point wraps the variant into range and hands it to one builder per kind. Each plant
 * builder seeds its own generator from the variant, then draws size first and leaf colour next, so
 * an extra draw in between changes everything after it. Geometry is written into a local part
 * through a mesh builder, and the part is moved into the model once its last shape is in. The
 * fountain ignores the variant and keeps its water in a part of its own.
 */
#include "content/city/kit/Vegetation.h"

#include "content/city/kit/KitRandom.h"
#include "content/city/kit/MeshBuilder.h"

#include <glm/gtc/constants.hpp>

#include <array>
#include <cmath>

namespace content::kit {
namespace {

using glm::vec3;
using glm::vec4;
using Shape = PropCollider::Shape;

const vec4 kBark(0.40f, 0.30f, 0.22f, 1);

// Leaf colours from spring green to a darker summer green; a variant picks one and shades it.
vec4 leaves(KitRandom& rng, float darkness) {
    static constexpr std::array<vec3, 4> kGreens{vec3(0.36f, 0.56f, 0.22f), vec3(0.26f, 0.48f, 0.20f),
                                                 vec3(0.42f, 0.58f, 0.24f), vec3(0.22f, 0.42f, 0.24f)};
    // One draw at a time: the order of an expression's operands is the compiler's to choose.
    const float shade = rng.range(0.92f, 1.06f);
    // Darkness and shade multiply: a darkness of 0.3 leaves 0.7, so the green ends up at 0.644 to
    // 0.742 of its table value. The index bounds have to follow the table's size.
    const vec3 g = kGreens[static_cast<std::size_t>(rng.range(0, 3))] * (1.0f - darkness) * shade;
    return vec4(g, 1.0f);
}

PropModel broadleaf(int variant) {
    // The thousands in the seeds keep the species apart, so variant 2 of one kind does not repeat
    // another's draws.
    KitRandom rng(1000u + static_cast<unsigned>(variant));
    PropModel m;
    PropPart body{"body", KitMaterial::Plain, {}, nullptr};
    MeshBuilder b(body.data);
    const float scale = rng.range(0.85f, 1.2f);
    const float trunk = 2.6f * scale;
    // The extra 0.6 hides the trunk's end in the crown. At scale 1 the trunk stops at 3.2, while
    // the crown reaches down to about 2.49.
    b.cylinder({0, 0, 0}, 0.2f * scale, 0.14f * scale, trunk + 0.6f, 6, kBark);
    const vec4 leaf = leaves(rng, 0.0f);
    const float r = 2.3f * scale;
    b.ball({0, trunk + r * 0.8f, 0}, {r, r * 0.85f, r}, 4, 7, leaf, 0.14f,
           11u + static_cast<unsigned>(variant));
    // Smaller clumps break up the crown's outline.
    for (int k = 0; k < 2; ++k) {
        const float a = rng.range(0.0f, glm::two_pi<float>());
        const float cr = r * rng.range(0.45f, 0.6f);
        // Centred 0.7 r off the axis with a radius of 0.45 to 0.6 r, a clump reaches 1.15 to 1.3 r
        // and so stands out past the main crown.
        b.ball({std::cos(a) * r * 0.7f, trunk + r * rng.range(0.5f, 1.1f), std::sin(a) * r * 0.7f}, vec3(cr),
               3, 6, leaf * rng.range(0.86f, 1.06f), 0.12f, 23u + static_cast<unsigned>(variant * 3 + k));
    }
    m.parts.push_back(std::move(body));
    // Only the trunk collides, at twice its base radius across; the crown can be passed through.
    m.colliders.push_back({Shape::Capsule, {0, trunk * 0.5f, 0}, {0.4f * scale, trunk, 0.4f * scale}});
    return m;
}

PropModel conifer(int variant) {
    KitRandom rng(2000u + static_cast<unsigned>(variant));
    PropModel m;
    PropPart body{"body", KitMaterial::Plain, {}, nullptr};
    MeshBuilder b(body.data);
    const float scale = rng.range(0.8f, 1.25f);
    b.cylinder({0, 0, 0}, 0.18f * scale, 0.12f * scale, 1.6f * scale, 6, kBark);
    const vec4 leaf = leaves(rng, 0.3f);
    float y = 1.2f * scale, radius = 2.0f * scale;
    // Each cone is 1.6 radii tall, but the next starts 0.8 up, so they overlap by half. At scale 1
    // the bases lie at 1.2, 2.8 and 3.95 with radii 2.0, 1.44 and 1.04, each wider than the cone
    // below is at that height.
    for (int k = 0; k < 3; ++k) {
        b.cylinder({0, y, 0}, radius, 0.0f, radius * 1.6f, 7, leaf * (1.0f + 0.06f * static_cast<float>(k)));
        y += radius * 0.8f;
        radius *= 0.72f;
    }
    m.parts.push_back(std::move(body));
    m.colliders.push_back(
        {Shape::Capsule, {0, 1.5f * scale, 0}, {0.36f * scale, 3.0f * scale, 0.36f * scale}});
    return m;
}

PropModel poplar(int variant) {
    KitRandom rng(3000u + static_cast<unsigned>(variant));
    PropModel m;
    PropPart body{"body", KitMaterial::Plain, {}, nullptr};
    MeshBuilder b(body.data);
    const float scale = rng.range(0.85f, 1.2f);
    b.cylinder({0, 0, 0}, 0.16f * scale, 0.1f * scale, 2.4f * scale, 6, kBark * 1.1f);
    const vec4 leaf = leaves(rng, 0.1f);
    // At scale 1 the crown spans 1.8 to 9.4 and swallows the top 0.6 of the 2.4 trunk.
    b.ball({0, 2.0f * scale + 3.6f * scale, 0}, {1.3f * scale, 3.8f * scale, 1.3f * scale}, 5, 6, leaf, 0.12f,
           31u + static_cast<unsigned>(variant));
    m.parts.push_back(std::move(body));
    m.colliders.push_back(
        {Shape::Capsule, {0, 1.2f * scale, 0}, {0.32f * scale, 2.4f * scale, 0.32f * scale}});
    return m;
}

PropModel bush(int variant) {
    KitRandom rng(4000u + static_cast<unsigned>(variant));
    PropModel m;
    PropPart body{"body", KitMaterial::Plain, {}, nullptr};
    MeshBuilder b(body.data);
    const float s = rng.range(0.7f, 1.2f);
    const vec4 leaf = leaves(rng, 0.15f);
    // Resting on their lowest points, which the jitter leaves where they are.
    b.ball({0, 0.65f * s, 0}, {0.9f * s, 0.65f * s, 0.8f * s}, 3, 7, leaf, 0.15f,
           41u + static_cast<unsigned>(variant));
    b.ball({0.5f * s, 0.45f * s, 0.2f * s}, {0.55f * s, 0.45f * s, 0.55f * s}, 3, 6, leaf * 1.06f, 0.15f,
           43u + static_cast<unsigned>(variant));
    m.parts.push_back(std::move(body));
    // Shifted towards +x because the smaller clump sits on that side; the box runs from -0.85 s to
    // 1.15 s.
    m.colliders.push_back({Shape::Box, {0.15f * s, 0.6f * s, 0}, {2.0f * s, 1.2f * s, 1.6f * s}});
    return m;
}

PropModel fountain() {
    PropModel m;
    PropPart body{"body", KitMaterial::Plain, {}, nullptr};
    PropPart water{"water", KitMaterial::Plain, {}, nullptr};
    MeshBuilder b(body.data), w(water.data);
    const vec4 stone(0.74f, 0.71f, 0.66f, 1), pool(0.30f, 0.50f, 0.62f, 1), spray(0.70f, 0.84f, 0.92f, 1);
    auto octagon = [](float r) {
        Polygon p;
        for (int i = 0; i < 8; ++i) {
            // The half step turns flat sides, not corners, towards the axes.
            const float a = glm::two_pi<float>() * (static_cast<float>(i) + 0.5f) / 8.0f;
            // The minus sign reverses the direction in which the corners run, and the rings and
            // the cap all rely on this one winding.
            p.push_back({r * std::cos(a), -r * std::sin(a)});
        }
        return p;
    };
    b.ring(octagon(3.2f), octagon(2.8f), 0.0f, 0.55f, stone);
    b.ring(octagon(3.35f), octagon(2.7f), 0.55f, 0.65f, stone * 1.05f); // the coping people sit on
    // Same outline as the wall's inner face, so the water meets the stone without a gap, 0.25
    // below the coping's top.
    w.cap(octagon(2.8f), 0.4f, true, pool);
    b.cylinder({0, 0, 0}, 0.45f, 0.35f, 1.4f, 8, stone);
    b.cylinder({0, 1.4f, 0}, 0.4f, 1.2f, 0.3f, 8, stone);
    b.cylinder({0, 1.7f, 0}, 1.2f, 1.2f, 0.1f, 8, stone * 0.95f);
    w.cylinder({0, 1.8f, 0}, 0.12f, 0.0f, 1.1f, 6, spray);
    w.cylinder({0, 1.75f, 0}, 1.15f, 0.0f, 0.06f, 8, pool * 1.2f, false);
    m.parts.push_back(std::move(body));
    m.parts.push_back(std::move(water));
    // One box over the whole basin, as wide as the coping (2 * 3.35), so the pool is solid too.
    m.colliders.push_back({Shape::Box, {0, 0.33f, 0}, {6.7f, 0.65f, 6.7f}});
    m.colliders.push_back({Shape::Capsule, {0, 1.0f, 0}, {0.9f, 2.0f, 0.9f}});
    return m;
}

} // namespace

PropModel Vegetation::make(PropKind kind, int variant) {
    // The remainder keeps the sign of a negative variant, so the count is added and the remainder
    // taken again: -1 becomes kPlantVariants - 1.
    variant = ((variant % kPlantVariants) + kPlantVariants) % kPlantVariants;
    switch (kind) {
    case PropKind::BroadleafTree:
        return broadleaf(variant);
    case PropKind::ConiferTree:
        return conifer(variant);
    case PropKind::PoplarTree:
        return poplar(variant);
    case PropKind::Bush:
        return bush(variant);
    case PropKind::Fountain:
        return fountain();
    default:
        return {};
    }
}

} // namespace content::kit
