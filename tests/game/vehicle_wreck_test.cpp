// A traffic vehicle with damage is wrecked one way whatever ends it: shot to nothing, or burnt out after
// a crash; either way its parts holder's explosion goes off once and hurts the people round it.
#include "StreetWorld.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/vehicles/Explosion.h"
#include "packages/vehicles/VehicleDamage.h"

namespace streettest {
namespace {

using engine::GameObject;
using game::AICharacterControl;

// Plain pointers into one built vehicle, so a test can reach its parts without looking them up.
// They own nothing and dangle once the vehicle is destroyed.
struct TrafficCar {
    GameObject* root;
    game::DestroyFarObject* far;
    packages::VehicleDamage* damage;
    packages::Explosion* explosion;
};

TrafficCar trafficCar(glm::vec3 at) {
    GameObject* v = GameObject::create("TrafficCar");
    v->setTag("Vehicle");
    v->transform().setPosition(at);
    v->addComponent<engine::BoxCollider>()->setSize({1.8f, 1.4f, 4.2f});
    v->addComponent<engine::Rigidbody>()->setMass(1200.0f);
    GameObject* boom = GameObject::create("Explosion", &v->transform());
    boom->transform().setLocalPosition({0.0f, 0.8f, 0.0f});
    // Starts switched off and is reachable from the car through CarComponents; the first test
    // checks that wrecking the car switches this object on.
    boom->setActive(false);
    auto* explosion = boom->addComponent<packages::Explosion>();
    v->addComponent<game::CarComponents>()->Explosion = &boom->transform();
    auto* damage = v->addComponent<packages::VehicleDamage>();
    auto* far = v->addComponent<game::DestroyFarObject>();
    far->vehicle = true;
    far->myRoot = v;
    return {v, far, damage, explosion};
}

class VehicleWreckTest : public StreetTest {};

TEST_F(VehicleWreckTest, ShotToNothingItExplodesOnceThroughItsPartsHolder) {
    const TrafficCar car = trafficCar({0.0f, 0.7f, 0.0f});
    AICharacterControl* near = person({.name = "Near", .at = {3.0f, 0.0f, 0.0f}});
    AICharacterControl* far = person({.name = "Far", .at = {15.0f, 0.0f, 0.0f}});
    frames(2);
    world->ui->currentLevel = 1;
    const int dead = world->ui->citizenDead;
    const float life = world->ui->amountLife;
    // Five shots of 20 use up exactly 100: after the fourth the health is 20 and nothing has gone
    // off, the fifth brings it to 0. No frame runs in between, so the explosion has to happen
    // inside the call itself.
    for (int i = 1; i <= 5; ++i) {
        car.far->DestoryByMachineGun(20.0f);
        EXPECT_EQ(car.explosion->exploded(), i == 5) << i;
        EXPECT_EQ(car.damage->health, 100.0f - 20.0f * static_cast<float>(i)) << "the shots batter it too";
    }
    EXPECT_TRUE(car.explosion->gameObject().activeSelf());
    EXPECT_TRUE(car.damage->exploded());
    EXPECT_TRUE(car.root->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(car.far->enabled());
    // The near person keeps 65 life and the far one 100, so this one death is not either of them.
    EXPECT_EQ(world->ui->citizenDead, dead + 1);
    // The blast, from the middle of the car 1.5 m up, reaches the near person's feet 3.35 m away (60 x
    // (1 - 3.35 / 8) = 34.8, rounded), not the far one nor the player.
    EXPECT_FLOAT_EQ(near->life, 100.0f - 35.0f);
    EXPECT_FLOAT_EQ(far->life, 100.0f);
    EXPECT_FLOAT_EQ(world->ui->amountLife, life);
    // The component is disabled by now, but a direct call still enters the method, so a sixth shot
    // has to leave the wreck as it is.
    car.far->DestoryByMachineGun(20.0f);
    frames(2);
    EXPECT_EQ(world->ui->citizenDead, dead + 1) << "wrecked once";
    EXPECT_FLOAT_EQ(near->life, 100.0f - 35.0f) << "one blast";
}

TEST_F(VehicleWreckTest, BurntOutAfterACrashItIsWreckedTheSameWay) {
    const TrafficCar car = trafficCar({0.0f, 0.7f, 0.0f});
    // Taken while the car exists, because the pointers in car cannot tell whether it has since
    // been removed.
    const engine::Ref<GameObject> wreck(car.root);
    frames(2);
    world->ui->currentLevel = 1;
    const int dead = world->ui->citizenDead;
    car.damage->damage(86.0f); // burning from 14
    // The cast drops any fraction of a frame. The two waits bracket the end of the fire: not yet
    // at about 7 s, over by about 8 s.
    frames(static_cast<int>(7.0f / kFrame));
    EXPECT_TRUE(car.far->enabled()) << "still burning";
    frames(static_cast<int>(1.0f / kFrame));
    EXPECT_TRUE(car.damage->exploded());
    EXPECT_TRUE(car.explosion->exploded());
    EXPECT_FALSE(car.far->enabled());
    EXPECT_TRUE(car.root->getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_EQ(world->ui->citizenDead, dead + 1);
    EXPECT_FLOAT_EQ(car.far->life, 100.0f) << "the gunfire's life is its own";
    frames(static_cast<int>(5.2f / kFrame));
    EXPECT_FALSE(wreck);
}

TEST_F(VehicleWreckTest, TheBlastTakesThePlayersLifeByDistance) {
    struct Case {
        float distance;
        float lost; // share of the life bar
    };
    // With radius 8 and damage 60, 4 m costs 60 x (1 - 4 / 8) = 30, or 0.3 of a bar that runs to
    // 1; 2 m costs 45, or 0.45; 9 m lies outside the radius and costs nothing.
    for (const Case c : {Case{4.0f, 0.3f}, Case{2.0f, 0.45f}, Case{9.0f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        // Refilled for each case, or the losses would add up.
        world->ui->amountLife = 1.0f;
        const glm::vec3 centre = player->transform().position() + glm::vec3(c.distance, 0.0f, 0.0f);
        packages::Explosion::hurtPeople(centre, 8.0f, 60.0f);
        EXPECT_NEAR(world->ui->amountLife, 1.0f - c.lost, 1e-5f);
    }
}

} // namespace
} // namespace streettest
