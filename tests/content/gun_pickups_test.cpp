// The guns left in the street: each is a model of its gun over a glowing ring, turning and bobbing, with
// the trigger the player's trigger logic meets; walking into one owns that gun and takes it away.
#include "PlayAreaFixture.h"

#include "content/playarea/GunPickups.h"
#include "content/playarea/PickupLooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/store/Prefs.h"
#include "packages/character/MainPlayer.h"
#include "packages/vehicles/TrafficManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using engine::GameObject;

// Ties together the names one gun goes by: the template handed to instantiate, the name its copy
// then carries in the scene, and the saved key that goes from 0 to 1 when the player walks into
// it.
struct GunCase {
    const char* templateName;
    const char* copyName;
    const char* ownedKey;
};
const GunCase kGuns[] = {
    {content::GunPickups::kAK47Gun, "AK47_Gun(Clone)", "AK_47_PURCHASE"},
    {content::GunPickups::kMachineGun, "Machine_Gun(Clone)", "SINGLE_MACHINEGUN_PURCHASE"},
};

using GunPickups = content_test::PlayAreaFixture;

TEST_F(GunPickups, EachGunTurnsOverItsRingAndWalkingIntoItOwnsTheGun) {
    engine::Prefs::setInt("FirstTime", 123456);
    engine_->loadSceneNow("Playarea");
    frames(2);
    packages::TrafficManager::manager->maxHumans = 0;
    GameObject* player = &packages::MainPlayer::instance->gameObject();
    for (const GunCase& g : kGuns) {
        SCOPED_TRACE(g.templateName);
        EXPECT_EQ(engine::Prefs::getInt(g.ownedKey), 0);
        // Taken from where the player stands now, so each round lays its gun 6 units to the side,
        // out of reach until the player is moved there.
        const glm::vec3 at = player->transform().position() + glm::vec3(6.0f, 0.0f, 0.0f);
        GameObject* gun = engine::instantiate(g.templateName, at);
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->name(), g.copyName);
        auto* trigger = gun->getComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        // A model of some parts, not a marker.
        EXPECT_GE(gun->getComponentsInChildren<engine::MeshRenderer>().size(), 7u);
        auto* spin = gun->getComponentInChildren<content::PickupSpin>();
        ASSERT_NE(spin, nullptr);
        frames(1);
        const glm::quat r0 = spin->transform().localRotation();
        const float y0 = spin->transform().localPosition().y;
        frames(20);
        // The present rotation times the inverse of the first leaves just the turn made between
        // them; 20 frames must give more than 10 degrees.
        EXPECT_GT(glm::angle(spin->transform().localRotation() * glm::inverse(r0)), glm::radians(10.0f))
            << "turns";
        EXPECT_NE(spin->transform().localPosition().y, y0) << "bobs";
        EXPECT_EQ(engine::Prefs::getInt(g.ownedKey), 0) << "a few steps off it, it waits";

        // The player is put on the spot in one go; the frames after it let the trigger meet them.
        player->transform().setPosition(at + glm::vec3(0.0f, 0.1f, 0.0f));
        frames(3);
        EXPECT_EQ(engine::Prefs::getInt(g.ownedKey), 1);
        EXPECT_EQ(GameObject::find(g.copyName), nullptr) << "taken";
        // Steps off the spot before the next round. From a start at P the first gun lies at P +
        // (6, 0, 0), and the second at P + (12, 0.1, -6).
        player->transform().setPosition(at + glm::vec3(0.0f, 0.1f, -6.0f));
        frames(2);
    }
}

} // namespace
