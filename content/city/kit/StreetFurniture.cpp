#include "content/city/kit/StreetFurniture.h"

#include "content/city/kit/MeshBuilder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <deque>
#include <string_view>
#include <utility>

namespace content::kit {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using Shape = PropCollider::Shape;

const vec4 kMetal(0.24f, 0.26f, 0.28f, 1), kSteel(0.62f, 0.64f, 0.66f, 1), kWood(0.58f, 0.40f, 0.24f, 1),
    kConcrete(0.66f, 0.65f, 0.62f, 1), kSignal(0.16f, 0.17f, 0.18f, 1), kGlass(0.56f, 0.68f, 0.74f, 1),
    kWhite(0.94f, 0.94f, 0.92f, 1);

// Parts under construction: a deque, so the builders writing into one part stay valid as parts are added.
struct Parts {
    std::deque<PropPart> parts;
    PropModel model;
    MeshData& part(const char* role, KitMaterial material = KitMaterial::Plain) {
        for (auto& p : parts)
            if (p.role == role) return p.data;
        parts.push_back({role, material, {}, nullptr});
        return parts.back().data;
    }
    MeshBuilder body() { return MeshBuilder(part("body")); }
    void collider(Shape s, vec3 centre, vec3 size) { model.colliders.push_back({s, centre, size}); }
    PropModel done() {
        for (auto& p : parts)
            model.parts.push_back(std::move(p));
        return std::move(model);
    }
};

PropModel streetLamp() {
    Parts p;
    MeshBuilder b = p.body();
    const float h = StreetFurniture::kLampHeight;
    b.cylinder({0, 0, 0}, 0.2f, 0.16f, 0.7f, 8, kMetal);
    b.cylinder({0, 0.7f, 0}, 0.1f, 0.065f, h - 0.7f, 8, kMetal);
    // The arm reaches out over the road, the head hangs at its end.
    b.box(vec3(-0.05f, h - 0.12f, 0.0f), vec3(0.05f, h - 0.02f, 1.7f), kMetal);
    b.box(vec3(-0.04f, h - 0.6f, 0.0f), vec3(0.04f, h - 0.12f, 0.08f), kMetal);
    b.box(vec3(-0.22f, h - 0.25f, 1.3f), vec3(0.22f, h - 0.02f, 2.1f), kMetal);
    MeshBuilder(p.part("light", KitMaterial::Glow))
        .box(vec3(-0.17f, h - 0.3f, 1.36f), vec3(0.17f, h - 0.25f, 2.04f), vec4(1.0f, 0.96f, 0.84f, 1));
    p.collider(Shape::Capsule, {0, h * 0.5f, 0}, {0.3f, h, 0.3f});
    return p.done();
}

PropModel bench() {
    Parts p;
    MeshBuilder b = p.body();
    const float half = StreetFurniture::kBenchLength * 0.5f;
    for (float x : {-half + 0.15f, half - 0.15f}) {
        b.box(vec3(x - 0.04f, 0, -0.22f), vec3(x + 0.04f, 0.42f, 0.2f), kMetal);      // legs and seat frame
        b.box(vec3(x - 0.04f, 0.42f, -0.26f), vec3(x + 0.04f, 0.85f, -0.2f), kMetal); // back frame
    }
    for (int i = 0; i < 3; ++i) {
        const float z = -0.2f + 0.14f * static_cast<float>(i);
        b.box(vec3(-half, 0.42f, z), vec3(half, 0.46f, z + 0.12f), kWood);
    }
    for (int i = 0; i < 2; ++i) {
        const float y = 0.55f + 0.16f * static_cast<float>(i);
        b.box(vec3(-half, y, -0.25f), vec3(half, y + 0.12f, -0.21f), kWood);
    }
    p.collider(Shape::Box, {0, 0.43f, -0.03f}, {StreetFurniture::kBenchLength, 0.86f, 0.5f});
    return p.done();
}

PropModel bin() {
    Parts p;
    MeshBuilder b = p.body();
    const vec4 green(0.18f, 0.34f, 0.24f, 1);
    b.cylinder({0, 0, 0}, 0.26f, 0.3f, 0.85f, 8, green);
    b.cylinder({0, 0.85f, 0}, 0.32f, 0.28f, 0.1f, 8, green * 0.8f);
    b.box(vec3(-0.12f, 0.6f, 0.27f), vec3(0.12f, 0.72f, 0.31f), kSignal); // the slot
    p.collider(Shape::Capsule, {0, 0.475f, 0}, {0.64f, 0.95f, 0.64f});
    return p.done();
}

PropModel hydrant() {
    Parts p;
    MeshBuilder b = p.body();
    const vec4 red(0.80f, 0.14f, 0.10f, 1);
    b.cylinder({0, 0, 0}, 0.17f, 0.17f, 0.08f, 8, red * 0.8f);
    b.cylinder({0, 0.08f, 0}, 0.12f, 0.11f, 0.55f, 8, red);
    b.cylinder({0, 0.63f, 0}, 0.14f, 0.14f, 0.05f, 8, red * 0.85f);
    b.cylinder({0, 0.68f, 0}, 0.12f, 0.0f, 0.12f, 8, red);
    b.box(vec3(-0.22f, 0.38f, -0.05f), vec3(0.22f, 0.48f, 0.05f), red * 0.9f); // side outlets
    b.box(vec3(-0.06f, 0.36f, 0.0f), vec3(0.06f, 0.5f, 0.18f), red * 0.9f);    // the pumper outlet
    p.collider(Shape::Capsule, {0, StreetFurniture::kHydrantHeight * 0.5f, 0},
               {0.3f, StreetFurniture::kHydrantHeight, 0.3f});
    return p.done();
}

PropModel busStop() {
    Parts p;
    MeshBuilder b = p.body();
    const float w = 4.0f, d = 1.5f, h = 2.6f;
    for (float x : {-w * 0.5f, w * 0.5f})
        for (float z : {-d * 0.5f, d * 0.5f - 0.3f})
            b.box(vec3(x - 0.05f, 0, z - 0.05f), vec3(x + 0.05f, h, z + 0.05f), kSteel);
    b.box(vec3(-w * 0.5f - 0.15f, h, -d * 0.5f - 0.15f), vec3(w * 0.5f + 0.15f, h + 0.12f, d * 0.5f + 0.1f),
          kSteel * 0.85f);
    // Glass at the back and at one end, clear of the ground.
    MeshBuilder glass(p.part("glass"));
    glass.box(vec3(-w * 0.5f + 0.05f, 0.25f, -d * 0.5f - 0.02f),
              vec3(w * 0.5f - 0.05f, h - 0.1f, -d * 0.5f + 0.02f), kGlass);
    glass.box(vec3(-w * 0.5f - 0.02f, 0.25f, -d * 0.5f + 0.05f),
              vec3(-w * 0.5f + 0.02f, h - 0.1f, d * 0.5f - 0.35f), kGlass);
    // The bench along the back, a lit advert at the other end, the stop's sign on its pole.
    b.box(vec3(-1.2f, 0.42f, -d * 0.5f + 0.08f), vec3(1.2f, 0.47f, -d * 0.5f + 0.45f), kWood);
    for (float x : {-1.0f, 1.0f})
        b.box(vec3(x - 0.04f, 0, -d * 0.5f + 0.2f), vec3(x + 0.04f, 0.42f, -d * 0.5f + 0.3f), kMetal);
    b.box(vec3(w * 0.5f - 0.08f, 0.3f, -d * 0.5f + 0.05f), vec3(w * 0.5f + 0.08f, 2.2f, d * 0.5f - 0.35f),
          kMetal);
    MeshBuilder(p.part("light", KitMaterial::Glow))
        .box(vec3(w * 0.5f + 0.08f, 0.45f, -d * 0.5f + 0.12f), vec3(w * 0.5f + 0.1f, 2.05f, d * 0.5f - 0.42f),
             vec4(0.95f, 0.85f, 0.55f, 1));
    b.cylinder({w * 0.5f + 0.6f, 0, d * 0.5f}, 0.05f, 0.05f, 3.0f, 6, kSteel);
    b.box(vec3(w * 0.5f + 0.35f, 2.4f, d * 0.5f - 0.03f), vec3(w * 0.5f + 0.85f, 2.9f, d * 0.5f + 0.03f),
          vec4(0.10f, 0.40f, 0.20f, 1));
    b.box(vec3(w * 0.5f + 0.45f, 2.55f, d * 0.5f + 0.03f), vec3(w * 0.5f + 0.75f, 2.75f, d * 0.5f + 0.04f),
          kWhite);
    p.collider(Shape::Box, {0, h * 0.5f, -d * 0.5f}, {w, h, 0.1f});
    p.collider(Shape::Box, {-w * 0.5f, h * 0.5f, 0}, {0.1f, h, d});
    p.collider(Shape::Box, {w * 0.5f, h * 0.5f, 0}, {0.2f, h, d});
    p.collider(Shape::Box, {0, h + 0.06f, 0}, {w + 0.3f, 0.12f, d + 0.25f});
    return p.done();
}

// A signal head facing +z with lamps stacked down from `top`, each its own part so a controller can light
// one by switching that renderer's glow.
void signalHead(Parts& p, float x, float top, std::initializer_list<std::pair<const char*, vec4>> lamps,
                float lamp) {
    MeshBuilder b = p.body();
    const float n = static_cast<float>(lamps.size());
    const float pitch = lamp + 0.08f;
    b.box(vec3(x - lamp * 0.5f - 0.06f, top - n * pitch - 0.06f, -0.12f),
          vec3(x + lamp * 0.5f + 0.06f, top, 0.1f), kSignal);
    b.box(vec3(x - lamp * 0.5f - 0.2f, top - n * pitch - 0.14f, -0.11f),
          vec3(x + lamp * 0.5f + 0.2f, top + 0.08f, -0.08f), kSignal * 0.7f); // backboard
    float y = top - 0.04f - lamp * 0.5f;
    for (const auto& [role, colour] : lamps) {
        MeshBuilder l(p.part(role));
        l.cylinder({0, 0, 0}, lamp * 0.45f, lamp * 0.45f, 0.04f, 8, colour);
        // Stood up to face +z, in front of the housing.
        MeshData& d = p.part(role);
        const glm::mat4 m = glm::rotate(glm::translate(glm::mat4(1.0f), vec3(x, y, 0.1f)),
                                        glm::half_pi<float>(), vec3(1, 0, 0));
        MeshData placed;
        placed.append(d, m);
        d = std::move(placed);
        // A visor over each lamp.
        b.box(vec3(x - lamp * 0.5f, y + lamp * 0.45f, 0.1f), vec3(x + lamp * 0.5f, y + lamp * 0.5f, 0.3f),
              kSignal);
        y -= pitch;
    }
}

// A figure in relief on the plane z, facing +z, centred on `at`, `size` metres tall: the red one stands
// with its arms at its sides, the walking one strides. Head and limbs are thin slabs, each closed.
void figure(MeshData& out, vec2 at, float z, float size, bool walking, vec4 colour) {
    MeshBuilder b(out);
    const float relief = 0.008f;
    const auto slab = [&](vec2 centre, vec2 extent, float angle) {
        glm::mat4 m = glm::translate(glm::mat4(1.0f), vec3(at + centre * size, z + relief * 0.5f));
        m = glm::rotate(m, angle, vec3(0, 0, 1));
        b.box(glm::scale(m, vec3(extent * size, relief)), colour);
    };
    const auto limb = [&](vec2 from, vec2 to, float width) {
        const vec2 d = to - from;
        slab((from + to) * 0.5f, {width, glm::length(d) + width * 0.5f}, std::atan2(-d.x, d.y));
    };
    const float pi = glm::pi<float>();
    if (walking) {
        slab({0.04f, 0.40f}, {0.13f, 0.13f}, pi * 0.25f);
        limb({0.02f, 0.29f}, {-0.02f, 0.03f}, 0.13f);  // the body, leaning into the stride
        limb({-0.02f, 0.02f}, {0.17f, -0.44f}, 0.08f); // the leading leg
        limb({-0.02f, 0.02f}, {-0.2f, -0.44f}, 0.08f); // the trailing leg
        limb({0.02f, 0.25f}, {0.19f, 0.04f}, 0.06f);   // arms swinging
        limb({0.02f, 0.25f}, {-0.16f, 0.06f}, 0.06f);
    } else {
        slab({0.0f, 0.40f}, {0.13f, 0.13f}, pi * 0.25f);
        limb({0.0f, 0.3f}, {0.0f, -0.01f}, 0.17f);
        for (float side : {-1.0f, 1.0f}) {
            limb({side * 0.05f, -0.02f}, {side * 0.05f, -0.44f}, 0.07f);
            limb({side * 0.12f, 0.27f}, {side * 0.13f, 0.02f}, 0.055f);
        }
    }
}

// A walk signal's head facing +z, its housing centred on (0, z), moved by `place`: the standing figure
// above the walking one, each lit figure its own part so a controller can light it by switching that
// renderer's glow. Behind each figure a black lens, a visor over it.
void pedestrianHead(Parts& into, float top, float z, const glm::mat4& place) {
    Parts p;
    MeshBuilder b = p.body();
    const float w = 0.19f, lens = 0.28f, pitch = 0.32f, depth = 0.1f;
    const float bottom = top - 2.0f * pitch - 0.04f;
    b.box(vec3(-w, bottom, z - depth), vec3(w, top, z + depth), kSignal);
    const vec4 black(0.04f, 0.04f, 0.05f, 1);
    float y = top - 0.04f - lens * 0.5f;
    for (const auto& [role, colour] :
         {std::pair{"stop", vec4(0.42f, 0.09f, 0.06f, 1)}, std::pair{"walk", vec4(0.55f, 0.58f, 0.56f, 1)}}) {
        b.box(vec3(-lens * 0.5f, y - lens * 0.5f, z + depth),
              vec3(lens * 0.5f, y + lens * 0.5f, z + depth + 0.01f), black);
        figure(p.part(role), {0.0f, y}, z + depth + 0.01f, lens * 0.85f, std::string_view(role) == "walk",
               colour);
        b.box(vec3(-w, y + lens * 0.5f, z + depth), vec3(w, y + lens * 0.5f + 0.03f, z + depth + 0.14f),
              kSignal);
        y -= pitch;
    }
    for (const PropPart& part : p.parts)
        into.part(part.role.c_str(), part.material).append(part.data, place);
}

PropModel trafficLight() {
    Parts p;
    MeshBuilder b = p.body();
    b.cylinder({0, 0, 0}, 0.14f, 0.14f, 0.4f, 8, kMetal);
    b.cylinder({0, 0.4f, 0}, 0.08f, 0.07f, 3.0f, 8, kMetal);
    signalHead(p, 0.0f, 3.8f,
               {{"red", vec4(0.45f, 0.08f, 0.06f, 1)},
                {"amber", vec4(0.48f, 0.32f, 0.06f, 1)},
                {"green", vec4(0.06f, 0.36f, 0.18f, 1)}},
               0.24f);
    // The walk signal for the crossing beside the pole, under the car signal, held out on two brackets
    // and facing across the road (+x).
    const float top = StreetFurniture::kMountedWalkSignalTop, out = StreetFurniture::kMountedWalkSignalOut;
    pedestrianHead(p, top, out, glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), vec3(0, 1, 0)));
    for (float y : {top - 0.12f, top - 0.58f})
        b.box(vec3(0.0f, y - 0.03f, -0.04f), vec3(out, y + 0.03f, 0.04f), kMetal);
    p.collider(Shape::Capsule, {0, 1.95f, 0}, {0.28f, 3.9f, 0.28f});
    p.collider(Shape::Box, {out + 0.05f, top - 0.36f, 0}, {0.4f, 0.72f, 0.4f});
    return p.done();
}

PropModel pedestrianSignal() {
    Parts p;
    MeshBuilder b = p.body();
    b.cylinder({0, 0, 0}, 0.12f, 0.12f, 0.3f, 8, kMetal);
    b.cylinder({0, 0.3f, 0}, 0.06f, 0.06f, 2.0f, 8, kMetal);
    pedestrianHead(p, StreetFurniture::kWalkSignalTop, 0.0f, glm::mat4(1.0f));
    // A push button box for people on foot, on the pole's back, the side they wait at.
    b.box(vec3(-0.07f, 1.0f, -0.13f), vec3(0.07f, 1.2f, -0.05f), vec4(0.86f, 0.72f, 0.18f, 1));
    p.collider(Shape::Capsule, {0, 1.45f, 0}, {0.4f, 2.9f, 0.4f});
    return p.done();
}

PropModel bollard() {
    Parts p;
    MeshBuilder b = p.body();
    b.cylinder({0, 0, 0}, 0.1f, 0.09f, 0.72f, 8, kMetal);
    b.cylinder({0, 0.72f, 0}, 0.095f, 0.095f, 0.08f, 8, kWhite);
    b.cylinder({0, 0.8f, 0}, 0.09f, 0.04f, 0.1f, 8, kMetal);
    p.collider(Shape::Capsule, {0, 0.45f, 0}, {0.2f, 0.9f, 0.2f});
    return p.done();
}

PropModel planter() {
    Parts p;
    MeshBuilder b = p.body();
    b.box(vec3(-0.6f, 0, -0.6f), vec3(0.6f, 0.5f, 0.6f), kConcrete);
    b.box(vec3(-0.5f, 0.5f, -0.5f), vec3(0.5f, 0.52f, 0.5f), vec4(0.30f, 0.22f, 0.16f, 1)); // the soil
    b.ball({0, 0.85f, 0}, {0.5f, 0.42f, 0.5f}, 3, 6, vec4(0.28f, 0.50f, 0.22f, 1), 0.12f, 5);
    p.collider(Shape::Box, {0, 0.25f, 0}, {1.2f, 0.5f, 1.2f});
    return p.done();
}

PropModel parkingSign() {
    Parts p;
    MeshBuilder b = p.body();
    b.cylinder({0, 0, 0}, 0.04f, 0.04f, 2.6f, 6, kSteel);
    b.box(vec3(-0.3f, 2.0f, 0.04f), vec3(0.3f, 2.6f, 0.07f), vec4(0.12f, 0.32f, 0.70f, 1));
    // A "P" in white bars on the panel's face.
    b.box(vec3(-0.12f, 2.1f, 0.07f), vec3(-0.04f, 2.5f, 0.08f), kWhite);
    b.box(vec3(-0.04f, 2.42f, 0.07f), vec3(0.1f, 2.5f, 0.08f), kWhite);
    b.box(vec3(-0.04f, 2.28f, 0.07f), vec3(0.1f, 2.35f, 0.08f), kWhite);
    b.box(vec3(0.1f, 2.28f, 0.07f), vec3(0.16f, 2.5f, 0.08f), kWhite);
    p.collider(Shape::Capsule, {0, 1.3f, 0}, {0.1f, 2.6f, 0.1f});
    return p.done();
}

PropModel roadSign() {
    Parts p;
    MeshBuilder b = p.body();
    b.cylinder({0, 0, 0}, 0.04f, 0.04f, 2.5f, 6, kSteel);
    // A round no-entry sign: a red disc with a white bar, stood up to face +z.
    MeshData disc;
    MeshBuilder(disc).cylinder({0, 0, 0}, 0.33f, 0.33f, 0.03f, 10, vec4(0.78f, 0.12f, 0.10f, 1));
    MeshBuilder(disc).box(vec3(-0.22f, 0.03f, -0.06f), vec3(0.22f, 0.04f, 0.06f), kWhite);
    p.part("body").append(disc, glm::rotate(glm::translate(glm::mat4(1.0f), vec3(0, 2.2f, 0.04f)),
                                            glm::half_pi<float>(), vec3(1, 0, 0)));
    p.collider(Shape::Capsule, {0, 1.25f, 0}, {0.1f, 2.5f, 0.1f});
    return p.done();
}

} // namespace

PropModel StreetFurniture::make(PropKind kind) {
    switch (kind) {
    case PropKind::StreetLamp:
        return streetLamp();
    case PropKind::Bench:
        return bench();
    case PropKind::Bin:
        return bin();
    case PropKind::Hydrant:
        return hydrant();
    case PropKind::BusStop:
        return busStop();
    case PropKind::TrafficLight:
        return trafficLight();
    case PropKind::PedestrianSignal:
        return pedestrianSignal();
    case PropKind::Bollard:
        return bollard();
    case PropKind::Planter:
        return planter();
    case PropKind::ParkingSign:
        return parkingSign();
    case PropKind::RoadSign:
        return roadSign();
    default:
        return {};
    }
}

} // namespace content::kit
