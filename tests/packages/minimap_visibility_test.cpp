// What only the map camera sees is not in view: things far behind the player must still become unseen
// (the game removes far traffic on that), while the player's own camera still counts.
#include "MiniMapWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using minimap_test::MiniMapWorld;

struct SightLog : engine::Behaviour {
    int becameVisible = 0, becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

engine::MeshRenderer* box(glm::vec3 at) {
    GameObject* o = GameObject::create("Parked Car");
    o->transform().setPosition(at);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::box({2, 1.5f, 4});
    return r;
}

TEST(MiniMapVisibility, TheMapCameraDoesNotCountAsSeeing) {
    MiniMapWorld world;
    // The player's camera at the player's back, looking north.
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag("MainCamera");
    eye->transform().setPosition({0, 2, -6});
    auto* main = eye->addComponent<engine::Camera>();

    engine::MeshRenderer* car = box({0, 0, 30});
    auto* log = car->gameObject().addComponent<SightLog>();
    world.frames();
    EXPECT_TRUE(car->isVisible()) << "ahead of the player's camera";
    EXPECT_EQ(log->becameVisible, 1);

    // Behind the player now: only the map, looking down on the district, still has it in view.
    car->transform().setPosition({20, 0, -40});
    world.frames();
    ASSERT_TRUE(world.minimap->mapCamera->canSee(car->bounds())) << "the map camera does see it";
    ASSERT_FALSE(main->canSee(car->bounds()));
    EXPECT_FALSE(car->isVisible());
    EXPECT_EQ(log->becameInvisible, 1);

    // The same frames with a map camera that counted would have kept it in view.
    world.minimap->mapCamera->countsForVisibility = true;
    world.frames();
    EXPECT_TRUE(car->isVisible());
    world.minimap->mapCamera->countsForVisibility = false;
    world.frames();
    EXPECT_FALSE(car->isVisible());

    // A renderer first made where only the map sees it never comes into view at all.
    engine::MeshRenderer* far = box({-30, 0, -50});
    auto* farLog = far->gameObject().addComponent<SightLog>();
    world.frames();
    ASSERT_TRUE(world.minimap->mapCamera->canSee(far->bounds()));
    EXPECT_FALSE(far->isVisible());
    EXPECT_EQ(farLog->becameVisible, 0);
}

} // namespace
