// The police car in the missions that look for vehicles: its root says "Police" and the box it meets
// the world with says "Vehicle", so in the police mission its icon shows on the mini-map as it comes
// near (and an ordinary car's does not), and the people it hits are run over.
#include "PlayAreaFixture.h"

#include "content/vehicles/PoliceTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Prefs.h"
#include "game/characters/AICharacterControl.h"
#include "game/missions/UIManager.h"
#include "game/vehicles/ChasePolice.h"
#include "game/vehicles/VehicleNearItem.h"
#include "game/vehicles/VehicleType.h"
#include "packages/character/MainPlayer.h"
#include "packages/minimap/MiniMapItem.h"
#include "packages/vehicles/TrafficManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::GameObject;
using game::UIManager;

// The vehicle kind marker on the collider of `vehicle` tagged "Vehicle" (on the root or under it).
game::VehicleType* kindOf(GameObject& vehicle) {
    for (auto* box : vehicle.getComponentsInChildren<engine::BoxCollider>())
        if (box->enabled() && !box->isTrigger() && box->gameObject().compareTag("Vehicle"))
            return box->gameObject().getComponent<game::VehicleType>();
    return nullptr;
}

class PoliceMarker : public content_test::PlayAreaFixture {
protected:
    UIManager& start(int level) {
        engine::Prefs::setInt("FirstTime", 123456);
        engine::Prefs::setInt("Mission", level);
        engine_->loadSceneNow("Playarea");
        frames(2);
        packages::TrafficManager::manager->maxHumans = 0;
        UIManager& ui = *UIManager::instance;
        ui.EnterLevel();
        frames(2);
        player = &packages::MainPlayer::instance->gameObject();
        return ui;
    }
    GameObject* player = nullptr;
};

TEST_F(PoliceMarker, ThePoliceCarIsTaggedPoliceAndMeetsTheWorldWithOneBoxTaggedVehicle) {
    start(1);
    GameObject* police = engine::instantiate(content::vehicles::PoliceTemplates::kPoliceCar,
                                             player->transform().position() + glm::vec3(0, 0, 30));
    ASSERT_NE(police, nullptr);
    EXPECT_TRUE(police->compareTag("Police"));
    int solid = 0;
    for (auto* box : police->getComponentsInChildren<engine::BoxCollider>())
        if (box->enabled() && !box->isTrigger()) {
            ++solid;
            EXPECT_TRUE(box->gameObject().compareTag("Vehicle"));
            EXPECT_EQ(box->attachedRigidbody(), police->getComponent<engine::Rigidbody>())
                << "on the car's own body";
        }
    EXPECT_EQ(solid, 1) << "one chassis box, as every car has";
    game::VehicleType* kind = kindOf(*police);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->type, game::VehicleType::Type::Car);
    ASSERT_TRUE(kind->miniMapItem);
    EXPECT_FALSE(kind->miniMapItem->enabled()) << "hidden until a mission shows it";
}

TEST_F(PoliceMarker, InThePoliceMissionAPoliceCarNearShowsItsIconAndAnOrdinaryCarDoesNot) {
    struct Case {
        int level;
        bool policeShown, ordinaryShown;
    };
    // The police mission wants police cars only; the one that sends the player after a car takes any
    // car, a police car too; the motorbike one no car at all.
    for (const Case c : {Case{19, true, false}, Case{10, true, true}, Case{5, false, false}}) {
        SCOPED_TRACE(c.level);
        UIManager& ui = start(c.level);
        ASSERT_TRUE(ui.onMission);
        ASSERT_TRUE(ui.checkVehicleMiniMap && ui.checkVehicleMiniMap->activeSelf());
        const glm::vec3 at = player->transform().position();
        GameObject* police =
            engine::instantiate(content::vehicles::PoliceTemplates::kPoliceCar, at + glm::vec3(0, 0, 35));
        police->getComponent<game::ChasePolice>()->setEnabled(false); // parked where it is
        GameObject* ordinary = engine::instantiate("ParkedCar", at + glm::vec3(0, 0, -35));
        frames(5);
        game::VehicleType* policeKind = kindOf(*police);
        game::VehicleType* ordinaryKind = ordinary->getComponent<game::VehicleType>();
        ASSERT_NE(policeKind, nullptr);
        ASSERT_NE(ordinaryKind, nullptr);
        EXPECT_EQ(policeKind->miniMapItem->enabled(), c.policeShown);
        EXPECT_EQ(ordinaryKind->miniMapItem->enabled(), c.ordinaryShown);
        auto* near = ui.checkVehicleMiniMap->getComponent<game::VehicleNearItem>();
        const auto listed = std::count_if(near->list.begin(), near->list.end(), [&](const auto& i) {
            return i.get() == policeKind->miniMapItem.get();
        });
        EXPECT_EQ(listed, c.policeShown ? 1 : 0);

        // Driven off out of the volume, it is hidden again.
        police->transform().setPosition(at + glm::vec3(0, 0, 200));
        frames(5);
        EXPECT_FALSE(policeKind->miniMapItem->enabled());
    }
}

TEST_F(PoliceMarker, APersonThePoliceCarHitsIsRunOver) {
    start(1);
    // On the open square, the player looking on from the side.
    const glm::vec3 at{6.0f, -100.0f, 30.0f};
    player->transform().setPosition(at + glm::vec3(14.0f, 0.5f, -8.0f));
    GameObject* person = engine::instantiate("Citizen", at);
    ASSERT_NE(person, nullptr);
    frames(3);
    GameObject* police = engine::instantiate(content::vehicles::PoliceTemplates::kPoliceCar,
                                             at + glm::vec3(0, 0, -14), glm::quat(1, 0, 0, 0));
    police->getComponent<game::ChasePolice>()->setEnabled(false);
    frames(1);
    police->getComponent<engine::Rigidbody>()->setVelocity({0.0f, 0.0f, 12.0f});
    for (int i = 0; i < 120 && person->getComponent<game::AICharacterControl>(); ++i)
        frames(1);
    EXPECT_EQ(person->getComponent<game::AICharacterControl>(), nullptr) << "run over";
}

} // namespace
