// Every vehicle style fitted for damage: the smoke and the flames come out over its bonnet, and its
// explosion leaves a charcoal shell with black glass and dark lamps that stay dark, its wheels as they
// were, with the kit's bang; and the "Wrecks" gallery shows each stage.
#include "content/vehicles/VehicleBody.h"
#include "content/vehicles/VehicleLights.h"
#include "content/vehicles/VehicleMetrics.h"
#include "content/vehicles/VehicleSoundKit.h"
#include "content/vehicles/VehicleWreckKit.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "packages/vehicles/Explosion.h"
#include "packages/vehicles/VehicleDamage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace content::vehicles;
using packages::VehicleDamageStage;

// One step of a 60 Hz clock. With it, 30 frames cover half a second and the gallery's 118 frames a
// little under two seconds.
constexpr float kFrame = 1.0f / 60.0f;

void frames(engine::Engine& e, int n) {
    for (int i = 0; i < n; ++i)
        e.frame(kFrame);
}

// The name of the vehicle's part a renderer belongs to, the nearest named one of these above it.
std::string roleOf(const engine::MeshRenderer& r) {
    // The walk begins at the renderer's own object and climbs, so the nearest listed name wins: a
    // part named Glass somewhere under Body counts as Glass. The coloured lamps share the prefix
    // Lamp and are folded into one role, so LampRed comes back as "Lamp".
    for (const engine::Transform* t = &r.transform(); t; t = t->parent()) {
        const std::string& n = t->gameObject().name();
        if (n == "Tyre" || n == "Glass" || n == "Lamp" || n == "LampRed" || n == "LampBlue" || n == "Body" ||
            n == "Trim" || n == "Panel" || n == "Frame" || n == "Fork")
            return n.rfind("Lamp", 0) == 0 ? "Lamp" : n;
    }
    // No listed name up to the root. The caller skips such renderers, so they are neither checked
    // nor counted in the shell.
    return "";
}

struct WreckKitTest : ::testing::TestWithParam<VehicleStyle> {};

TEST_P(WreckKitTest, TheExplosionLeavesABurntShellThatStaysBurnt) {
    engine::Engine e;
    engine::RenderService::installHeadless(e, 640, 360);
    engine::GameObject* v = VehicleBody::build(VehicleLook::make(GetParam(), 3));
    auto* lights = v->getComponent<VehicleLights>();
    // The lamps are all asked to shine before the blast. If the vehicle started unlit, the checks
    // for dark lamps afterwards would prove little.
    lights->headlights = true;
    lights->braking = true;
    lights->flashing = true;
    packages::VehicleDamage& damage = VehicleWreckKit::equip(*v, GetParam());
    packages::Explosion* explosion = VehicleWreckKit::explosionOf(*v);
    ASSERT_NE(explosion, nullptr);
    EXPECT_FALSE(explosion->gameObject().activeSelf());
    EXPECT_EQ(explosion->clip, VehicleSoundKit::explosion());
    // The smoke sits over the front half of the body.
    const VehicleMetrics& m = VehicleMetrics::of(GetParam());
    frames(e, 2);
    EXPECT_GT(damage.smoke()->transform().localPosition().z, m.chassisCentre.z - 0.01f);

    // The colours from before the damage, keyed by renderer. The pointers are followed again after
    // the explosion, so the blast has to recolour these renderers in place and not destroy them.
    std::map<const engine::MeshRenderer*, glm::vec4> before;
    for (auto* r : v->getComponentsInChildren<engine::MeshRenderer>(true))
        before[r] = r->colour;
    damage.damage(100.0f);
    // Half a second passes after the blast, so a component that kept writing lamp colours each
    // frame would have had time to undo the burnt look.
    frames(e, 30);
    EXPECT_TRUE(explosion->exploded());
    EXPECT_FALSE(lights->enabled());
    int shell = 0;
    for (auto& [r, colour] : before) {
        const std::string role = roleOf(*r);
        SCOPED_TRACE(role);
        // The plain mean of red, green and blue, with alpha left out: (0.09, 0.06, 0.03) gives
        // 0.06, dark enough for the shell but too bright for the glass.
        const float brightness = (r->colour.r + r->colour.g + r->colour.b) / 3.0f;
        if (role == "Tyre") {
            EXPECT_EQ(r->colour, colour);
        } else if (role == "Glass") {
            EXPECT_LT(brightness, 0.04f);
        } else if (!role.empty()) {
            EXPECT_LT(brightness, 0.12f);
            // A dark base colour is not enough for a lamp, which could still glow through its
            // emissive term, so that must be exactly zero.
            EXPECT_EQ(r->emissive, glm::vec3(0.0f));
            shell += 1;
        }
    }
    // Guards against an empty pass: if part names changed and roleOf matched nothing, the loop
    // would check nothing. At least four burnt parts must have been seen.
    EXPECT_GT(shell, 3);
}

INSTANTIATE_TEST_SUITE_P(Styles, WreckKitTest,
                         ::testing::Values(VehicleStyle::Hatchback, VehicleStyle::Van, VehicleStyle::Taxi,
                                           VehicleStyle::Police, VehicleStyle::Motorbike));

TEST(WrecksGallery, ShowsSmokeFireAWreckAndABurst) {
    engine::Engine e;
    engine::RenderService::installHeadless(e, 640, 360);
    e.loadSceneNow("Wrecks");
    // The moment matters for the last check, which needs the burst still in progress; a change to
    // the scene's timing may need a new count here.
    frames(e, 118);
    auto damageOf = [](const char* name) {
        return engine::GameObject::find(name)->getComponent<packages::VehicleDamage>();
    };
    EXPECT_EQ(damageOf("Smoking")->stage(), VehicleDamageStage::Smoking);
    EXPECT_GT(damageOf("Smoking")->smoke()->aliveCount(), 5);
    EXPECT_EQ(damageOf("Burning")->stage(), VehicleDamageStage::Burning);
    EXPECT_GT(damageOf("Burning")->fire()->aliveCount(), 5);
    EXPECT_EQ(damageOf("Wreck")->stage(), VehicleDamageStage::Exploded);
    // The finished wreck must have no flame particles left, not merely have stopped making new
    // ones.
    EXPECT_EQ(damageOf("Wreck")->fire()->aliveCount(), 0);
    packages::Explosion* burst = VehicleWreckKit::explosionOf(*engine::GameObject::find("Bursting"));
    EXPECT_TRUE(burst->exploded());
    EXPECT_GT(burst->fireball()->aliveCount(), 10) << "mid-burst";
}

} // namespace
