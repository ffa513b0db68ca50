// Vehicles on the real engine, headless: every style built from its shared meshes with the parts a
// controller finds by name where its metrics say, lamps lit by VehicleLights, and the gallery.
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLights.h"
#include "content/vehicles/VehicleLook.h"
#include "content/vehicles/VehicleMetrics.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace content::vehicles;
// A fixed step keeps the lamp tests repeatable: 60 frames are one second of the flashing.
constexpr float kFrame = 1.0f / 60.0f;

// The traffic-jam test indexes this list with i % kVehicleStyleCount, so it must hold at least
// that many styles.
const VehicleStyle kStyles[] = {VehicleStyle::Hatchback, VehicleStyle::Saloon, VehicleStyle::Van,
                                VehicleStyle::Taxi,      VehicleStyle::Police, VehicleStyle::Motorbike};

// Each case gets an engine of its own, with headless rendering and a tagged main camera looking at
// the origin, where the vehicles are built. The render service goes in before any object is made.
struct VehicleTest : ::testing::TestWithParam<VehicleStyle> {
    engine::Engine engine;
    VehicleTest() {
        engine::RenderService::installHeadless(engine, 640, 360);
        engine::GameObject* cam = engine::GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        cam->transform().setPosition({0, 3, 12});
        cam->transform().lookAt({0, 0.5f, 0});
    }
};

std::string where(const engine::Transform& t) {
    return t.gameObject().name();
}

// The lowest point of a renderer's mesh in the world.
float lowest(const engine::MeshRenderer& r) {
    // Starts above any real vertex. A mesh without vertices gives 1e9 back, which fails the check
    // against the ground instead of passing it.
    float y = 1e9f;
    const engine::Transform& t = r.gameObject().transform();
    for (const glm::vec3& v : r.mesh->vertices())
        y = std::min(y, t.transformPoint(v).y);
    return y;
}

// Holds the built model against its metrics: places of the named parts, wheel size and ground
// contact, which parts a style has, and the overall size and triangle count.
TEST_P(VehicleTest, EveryNamedPartIsWhereTheMetricsSayAndTheWheelsStandOnTheGround) {
    const VehicleStyle style = GetParam();
    const VehicleMetrics& m = VehicleMetrics::of(style);
    engine::GameObject* v = VehicleBody::build(VehicleLook::make(style, 4));
    // Lifted by the ride height so that the tyres should just touch y = 0.
    v->transform().setPosition({0, m.rideHeight, 0});
    // An ASSERT in a lambda leaves only the lambda, so a missing part is reported and the
    // remaining parts are still looked at.
    auto expectAt = [&](const char* name, glm::vec3 at) {
        engine::Transform* p = VehicleBody::part(*v, name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_LT(glm::length(p->position() - at), 0.01f) << name;
    };
    ASSERT_EQ(m.wheelCount, style == VehicleStyle::Motorbike ? 2 : 4);
    for (int i = 0; i < m.wheelCount; ++i) {
        const char* name = VehicleMetrics::wheelName(style, i);
        // Wheel places are measured from the vehicle's origin, so the ride height is added. The
        // seat, door and chassis figures are compared as they stand, which means they count from
        // the ground. Mixing the two would shift parts by the ride height.
        expectAt(name, m.wheels[static_cast<std::size_t>(i)] + glm::vec3(0, m.rideHeight, 0));
        engine::Transform* tyre = VehicleBody::part(*v, name)->find("Tyre");
        ASSERT_NE(tyre, nullptr) << name;
        auto* r = tyre->gameObject().getComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr) << name;
        EXPECT_NEAR(lowest(*r), 0.0f, 0.01f) << name;
        // The tyre's radius is the metrics' one, whatever the wheel's facets.
        const engine::Bounds b = r->bounds();
        // Extents are half sizes, so the upright one is the radius and not the diameter.
        EXPECT_NEAR(b.extents.y, m.wheelRadius, 0.01f) << name;
    }
    expectAt("SitPoint", m.sitPoint);
    expectAt("DriverDoor", m.driverDoor);
    EXPECT_LT(m.driverDoor.x, 0.0f); // the driver's side is the left
    if (style == VehicleStyle::Motorbike) {
        EXPECT_NE(VehicleBody::part(*v, "Fork"), nullptr);
        // The front wheel hangs under the fork, so steering turns it.
        EXPECT_TRUE(VehicleBody::part(*v, "WheelFront")->isChildOf(*VehicleBody::part(*v, "Fork")));
    } else {
        expectAt("DoorL", m.doorL);
        expectAt("DoorR", m.doorR);
        // This fixes the wheel order: 0 and 1 are the front pair, left then right, and 2 is a rear
        // one. With the front at z 1.3 and the rear at -1.2 the wheelbase is 2.5.
        EXPECT_NEAR(m.wheelbase, m.wheels[0].z - m.wheels[2].z, 1e-4f);
        EXPECT_NEAR(m.track, m.wheels[1].x - m.wheels[0].x, 1e-4f);
    }
    // Checked both ways: a police car must have the bar, and no other style may.
    EXPECT_EQ(VehicleBody::part(*v, "LightBar") != nullptr, style == VehicleStyle::Police);
    if (style == VehicleStyle::Police) {
        EXPECT_NE(VehicleBody::part(*v, "LampRed"), nullptr);
        EXPECT_NE(VehicleBody::part(*v, "LampBlue"), nullptr);
    }
    for (const char* group : {"Headlights", "TailLights", "BrakeLights"})
        EXPECT_NE(VehicleBody::part(*v, group), nullptr) << group;

    // Low-poly (about a thousand triangles with wheels and lamps), and inside the chassis box the collider is
    // fitted to (bars and mirrors may reach out).
    int triangles = 0;
    for (engine::MeshRenderer* r : v->getComponentsInChildren<engine::MeshRenderer>()) {
        // Three indices make one triangle.
        triangles += static_cast<int>(r->mesh->indices().size() / 3);
        const engine::Bounds b = r->bounds();
        // The vehicle is unrotated and stands at the origin, so world bounds can be compared with
        // the box directly. The margins apply on both sides: a half width of 0.80 lets a part
        // reach 0.96 from the centre.
        const glm::vec3 lo = m.chassisCentre - m.chassisHalfExtents - glm::vec3(0.16f, 0.35f, 0.06f);
        const glm::vec3 hi = m.chassisCentre + m.chassisHalfExtents + glm::vec3(0.16f, 0.35f, 0.06f);
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(b.center - b.extents, lo)) &&
                    glm::all(glm::lessThanEqual(b.center + b.extents, hi)))
            << where(r->gameObject().transform());
    }
    EXPECT_GE(triangles, 200);
    EXPECT_LE(triangles, 1200);
}

// Steering and doors act on the transforms at once, so they are read back without running a frame.
TEST_P(VehicleTest, SteeringTurnsTheFrontWheelsAndAnOpenDoorSwingsOut) {
    const VehicleStyle style = GetParam();
    engine::GameObject* v = VehicleBody::build(VehicleLook::make(style, 2));
    engine::Transform* front = VehicleBody::part(*v, VehicleMetrics::wheelName(style, 0));
    // Index 1 is the bike's rear wheel but a car's second front wheel, so for cars the rear is 2.
    engine::Transform* rear =
        VehicleBody::part(*v, VehicleMetrics::wheelName(style, style == VehicleStyle::Motorbike ? 1 : 2));
    // At 20 degrees the sideways part of forward is sin 20, about 0.34, which clears the 0.2 asked
    // for. A turn to the left would make it negative.
    VehicleBody::steer(*v, 20.0f);
    // Turned right: the front wheel's axis swings, the rear one's stays.
    EXPECT_GT(front->forward().x, 0.2f);
    EXPECT_NEAR(rear->forward().x, 0.0f, 1e-4f);
    if (style == VehicleStyle::Motorbike) return;
    for (bool left : {true, false}) {
        auto* panel = VehicleBody::part(*v, left ? "DoorL" : "DoorR")->find("Panel");
        auto* r = panel->gameObject().getComponent<engine::MeshRenderer>();
        // The distance from the middle line, without its sign, lets one check serve both the left
        // door at negative x and the right one at positive x.
        const float shut = std::abs(r->bounds().center.x);
        VehicleBody::openDoor(*v, left, 60.0f);
        EXPECT_GT(std::abs(r->bounds().center.x), shut + 0.3f) << (left ? "left" : "right");
    }
}

// The flags on VehicleLights are only requests: the lamps' emissive colours are read after a frame
// has run with them set.
TEST_P(VehicleTest, BrakeLampsLightWhileBrakingAndThePoliceBarFlashesRedThenBlue) {
    const VehicleStyle style = GetParam();
    engine::GameObject* v = VehicleBody::build(VehicleLook::make(style, 1));
    auto* lights = v->getComponent<VehicleLights>();
    ASSERT_NE(lights, nullptr);
    auto lamps = [&](const char* group) {
        return VehicleBody::part(*v, group)->gameObject().getComponentsInChildren<engine::MeshRenderer>();
    };
    // The strongest colour channel of any lamp in the group, so zero means that the whole group is
    // dark.
    auto brightest = [&](const char* group) {
        float most = 0.0f;
        for (engine::MeshRenderer* r : lamps(group))
            most = std::max({most, r->emissive.r, r->emissive.g, r->emissive.b});
        return most;
    };
    // An empty group would also give a brightness of zero, and the checks for dark lamps would
    // then pass without any lamps.
    ASSERT_FALSE(lamps("BrakeLights").empty());
    engine.frame(kFrame);
    EXPECT_EQ(brightest("BrakeLights"), 0.0f);
    EXPECT_EQ(brightest("Headlights"), 0.0f);
    lights->braking = true;
    lights->headlights = true;
    engine.frame(kFrame);
    for (engine::MeshRenderer* r : lamps("BrakeLights")) {
        // Strong red with little green tells a red lamp from a white one that is merely bright.
        EXPECT_GT(r->emissive.r, 0.8f);
        EXPECT_LT(r->emissive.g, 0.3f);
    }
    EXPECT_GT(brightest("Headlights"), 0.8f);
    lights->braking = false;
    engine.frame(kFrame);
    EXPECT_EQ(brightest("BrakeLights"), 0.0f);
    if (style != VehicleStyle::Police) return;
    auto* red = VehicleBody::part(*v, "LampRed")->gameObject().getComponent<engine::MeshRenderer>();
    auto* blue = VehicleBody::part(*v, "LampBlue")->gameObject().getComponent<engine::MeshRenderer>();
    EXPECT_EQ(red->emissive, glm::vec3(0.0f));
    lights->flashing = true;
    std::set<std::pair<bool, bool>> seen;
    for (int i = 0; i < 60; ++i) {
        engine.frame(kFrame);
        const bool r = red->emissive.r > 0.5f, b = blue->emissive.b > 0.5f;
        // Different values mean exactly one lamp is lit: both on and both off fail alike.
        EXPECT_NE(r, b) << "one lamp at a time, frame " << i;
        seen.insert({r, b});
    }
    // With equal pairs ruled out above, only red alone and blue alone remain, so two entries mean
    // that both turns came up within the second.
    EXPECT_EQ(seen.size(), 2u);
}

// The style's name becomes part of the test's name, and GoogleTest takes only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(EveryStyle, VehicleTest, ::testing::ValuesIn(kStyles),
                         [](const auto& info) { return std::string(VehicleLook::styleName(info.param)); });

// Checks that sixty vehicles cost few draw batches, because vehicles of a style use the very same
// mesh objects and a different paint does not split a batch.
TEST(VehicleMeshesTest, VehiclesOfAStyleShareTheirMeshesAndATrafficJamIsAFewBatches) {
    engine::Engine engine;
    engine::RenderService::installHeadless(engine, 1280, 720);
    engine::GameObject* cam = engine::GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    // The last row lies at z -30, about 92 from the camera, so the far plane cuts nothing off.
    cam->addComponent<engine::Camera>()->farClipPlane = 400.0f;
    cam->transform().setPosition({0, 60, 40});
    cam->transform().lookAt({0, 0, -20});
    std::vector<engine::GameObject*> cars;
    for (int i = 0; i < 60; ++i) {
        // The styles take turns, which gives ten of each. The index is also the seed, so vehicles
        // of one style get different seeds.
        const auto style = kStyles[i % kVehicleStyleCount];
        engine::GameObject* v = VehicleBody::build(VehicleLook::make(style, static_cast<std::uint32_t>(i)));
        // Ten to a row, 3 apart from x -15 to 12, with the rows 6 apart going back. Number 37 is
        // column 7 of row 3, at x 6 and z -18. The whole-number division i / 10 gives the row.
        v->transform().setPosition(
            {static_cast<float>(i % 10) * 3.0f - 15.0f, 0, -static_cast<float>(i / 10) * 6.0f});
        cars.push_back(v);
    }
    std::set<const engine::Mesh*> meshes;
    for (int i = 0; i < 60; ++i) {
        const auto a = cars[static_cast<std::size_t>(i)]->getComponentsInChildren<engine::MeshRenderer>();
        for (const auto* r : a)
            meshes.insert(r->mesh.get());
        // The first six have no earlier vehicle of their style to be compared with.
        if (i < kVehicleStyleCount) continue;
        // The one of that style six places back: the same meshes, part for part.
        const auto b = cars[static_cast<std::size_t>(i - kVehicleStyleCount)]
                           ->getComponentsInChildren<engine::MeshRenderer>();
        // An ASSERT, because the loop below uses the same index for both lists.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k)
            EXPECT_EQ(a[k]->mesh, b[k]->mesh) << where(a[k]->gameObject().transform());
    }
    // Different seeds paint the same style differently.
    std::set<std::vector<float>> paints;
    for (std::uint32_t s = 0; s < 12; ++s) {
        const glm::vec4 p = VehicleLook::make(VehicleStyle::Saloon, s).paint;
        paints.insert({p.r, p.g, p.b});
    }
    // Twelve seeds need only give six colours, so some may repeat.
    EXPECT_GE(paints.size(), 6u);
    EXPECT_EQ(VehicleLook::make(VehicleStyle::Saloon, 3), VehicleLook::make(VehicleStyle::Saloon, 3));
    engine.frame(kFrame);
    engine.frame(kFrame);
    // 720 instances, twelve to a vehicle on average, show that the jam was really drawn. Without
    // this the upper limit on batches would also hold for an empty picture.
    EXPECT_GE(engine::FrameStats::instances, 60 * 12);
    // At most one batch for each distinct mesh, however many vehicles use it.
    EXPECT_LE(engine::FrameStats::batches, static_cast<int>(meshes.size()));
    EXPECT_LE(meshes.size(), 50u);
}

TEST(VehicleGallery, TheGalleryOpensHeadlessWithEveryStyleAndAFlashingPoliceCar) {
    engine::Engine engine;
    engine::RenderService::installHeadless(engine, 1280, 720);
    engine.loadSceneNow("Vehicles");
    for (int i = 0; i < 3; ++i)
        engine.frame(kFrame);
    for (VehicleStyle style : kStyles) {
        // The gallery's vehicles are found by their style's name, so renaming either side breaks
        // this lookup.
        engine::GameObject* v = engine::GameObject::find(VehicleLook::styleName(style));
        ASSERT_NE(v, nullptr) << VehicleLook::styleName(style);
        EXPECT_NE(v->getComponent<VehicleLights>(), nullptr);
    }
    EXPECT_TRUE(engine::GameObject::find("Police")->getComponent<VehicleLights>()->flashing);
    // More than the six styles once over: the gallery has to show several of some.
    EXPECT_GE(engine.findObjectsOfType<VehicleLights>().size(), 14u);
    EXPECT_GT(engine::FrameStats::instances, 200);
}

} // namespace
