// The CityKit gallery on the real engine, headless: the whole corner draws with few renderers that
// share the kit's meshes and textures, and its signals switch their lamps.
#include "content/city/kit/KitMaterials.h"
#include "content/city/kit/KitSpawner.h"
#include "content/city/kit/PropLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace content::kit;
// Runs the kit inside a headless engine and reads back the renderers that result. One test loads
// the gallery scene, steps a frame and counts renderers, triangles and distinct textures; the
// other spawns a single traffic light and switches its lamps. Each has its own engine and installs
// headless rendering before anything is loaded or spawned. Sharing is checked by comparing
// pointers with the kit's libraries.
constexpr float kFrame = 1.0f / 60.0f;

TEST(CityKitScene, TheCornerIsAFewSharedDraws) {
    engine::Engine engine;
    engine::RenderService::installHeadless(engine, 1280, 720);
    engine.loadSceneNow("CityKit");
    engine.frame(kFrame);
    auto* service = engine.service<engine::RenderService>();
    ASSERT_NE(service, nullptr);
    // Ten buildings, four streets, a junction and some sixty props, merged: the chunks' batches, the
    // signals' parts and the ground.
    EXPECT_GT(service->rendererCount(), 10u);
    // The upper bound is what shows the merging: buildings and props drawn part by part would need
    // far more renderers.
    EXPECT_LT(service->rendererCount(), 90u);
    std::set<const engine::Texture*> textures;
    std::size_t triangles = 0;
    for (const engine::MeshRenderer* r : engine.findObjectsOfType<engine::MeshRenderer>()) {
        ASSERT_TRUE(r->mesh) << r->gameObject().name();
        triangles += r->mesh->indices().size() / 3;
        // Renderers without a texture are skipped, and the set counts a texture once however many
        // renderers use it.
        if (r->texture) textures.insert(r->texture.get());
    }
    EXPECT_GT(triangles, 5000u) << "ten buildings, their roofs, the streets and the props";
    EXPECT_LE(textures.size(), static_cast<std::size_t>(kKitMaterialCount))
        << "textures are the kit's shared ones";
    // Finding the cache's own asphalt by address shows that the scene draws that texture and not a
    // copy with the same pixels.
    EXPECT_TRUE(textures.count(KitMaterials::shared().texture(KitMaterial::Asphalt).get()));
}

TEST(CityKitScene, SignalsLightOneLampAtATime) {
    engine::Engine engine;
    engine::RenderService::installHeadless(engine, 1280, 720);
    engine::GameObject* signal = KitSpawner::spawnProp(PropKind::TrafficLight, 0, {3, 0, 4}, 0.5f);
    ASSERT_NE(signal->getComponent<engine::CapsuleCollider>(), nullptr);
    // Finds a lamp among the signal's direct children by its role name, and gives null when no
    // child has that name or the child has no renderer.
    auto lamp = [&](const char* role) -> engine::MeshRenderer* {
        for (engine::Transform* c : signal->transform().children())
            if (c->gameObject().name() == role) return c->gameObject().getComponent<engine::MeshRenderer>();
        return nullptr;
    };
    ASSERT_TRUE(lamp("red") && lamp("amber") && lamp("green") && lamp("body"));
    EXPECT_EQ(lamp("red")->mesh, PropLibrary::shared().prop(PropKind::TrafficLight).part("red")->mesh)
        << "every signal draws the library's shared lamp";
    for (const char* role : {"red", "amber", "green"}) {
        // The signal is not reset between rounds, so lighting amber must also put out the red left
        // from the round before.
        KitSpawner::lightSignal(*signal, role);
        for (const char* other : {"red", "amber", "green"}) {
            const glm::vec3 glow = lamp(other)->emissive;
            if (std::string(other) == role)
                EXPECT_EQ(glow, KitSpawner::signalColour(role)) << role;
            else
                EXPECT_EQ(glow, glm::vec3(0.0f)) << other << " stays lit beside " << role;
        }
    }
    // This name matches none of the lamps, so nothing is lit and the green from the last round has
    // to go dark.
    KitSpawner::lightSignal(*signal, "off");
    EXPECT_EQ(lamp("red")->emissive + lamp("amber")->emissive + lamp("green")->emissive, glm::vec3(0.0f));
    EXPECT_EQ(lamp("body")->emissive, glm::vec3(0.0f));
    engine.frame(kFrame);
}

} // namespace
