// The street people's target marker in the play scene: the targeting's one "Cross" template, made over
// the chosen person, and the trigger that wakes a person an earlier lock left frozen.
#include "StreetFixture.h"
#include "content/playarea/StreetPeople.h"
#include "content/playarea/TargetMarker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/GetNearestEnemy.h"
#include "packages/character/ThirdPersonCharacter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using content::StreetPeople;
using engine::GameObject;
using game::AICharacterControl;

class TargetMarkerTest : public content_test::StreetFixture {
protected:
    AICharacterControl* person(const char* name, glm::vec3 offset) {
        GameObject* p = spawn(name, offset);
        return p ? p->getComponent<AICharacterControl>() : nullptr;
    }
};

TEST_F(TargetMarkerTest, EveryPersonIsMarkedWithTheTargetingsMarker) {
    open();
    for (const char* name : {StreetPeople::kCitizen, StreetPeople::kBrawler, StreetPeople::kGunman,
                             StreetPeople::kPolice, StreetPeople::kTerrorist}) {
        AICharacterControl* ai = person(name, {0.0f, 0.0f, 30.0f});
        ASSERT_NE(ai, nullptr) << name;
        EXPECT_EQ(ai->cross.name, content::TargetMarker::kTemplate) << name;
        engine::Transform* marker = ai->CrossInstantiate();
        ASSERT_NE(marker, nullptr) << name;
        EXPECT_EQ(marker->parent(), &ai->transform());
        EXPECT_EQ(marker->localPosition(), glm::vec3(0.0f, 1.2f, 0.0f)) << "where the targeting keeps it";
        GameObject& m = marker->gameObject();
        EXPECT_EQ(m.tag(), "Cross");
        EXPECT_EQ(m.layer(), engine::Physics::kIgnoreRaycastLayer) << "shots pass through it";
        auto* indication = m.getComponent<game::CrossIndication>();
        ASSERT_NE(indication, nullptr);
        EXPECT_TRUE(indication->blue && indication->red);
        auto* trigger = m.getComponent<engine::SphereCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        engine::destroy(&ai->gameObject());
        frames(1);
    }
    EXPECT_FALSE(engine::Templates::exists("PersonCross")) << "one marker template only";
}

// A passer-by locked with a firearm stands frozen; the marker moving on leaves it so, and the marker
// coming back onto it wakes it, the lock kept.
TEST_F(TargetMarkerTest, TheMarkerComingBackWakesAFrozenPerson) {
    open();
    AICharacterControl* first = person(StreetPeople::kCitizen, {3.0f, 0.0f, 30.0f});
    AICharacterControl* second = person(StreetPeople::kCitizen, {-3.0f, 0.0f, 30.0f});
    ASSERT_TRUE(first && second);
    frames(5);
    game::ChangeGun::instance->currentGun = 2;
    engine::Transform* marker = first->CrossInstantiate();
    ASSERT_NE(marker, nullptr);
    frames(3); // chosen (blue) a while before the lock
    first->LockAsTarget(player, &marker->gameObject());
    ASSERT_FALSE(first->character->enabled());
    frames(3);
    EXPECT_FALSE(first->character->enabled()) << "its own marker, already there, wakes nothing";
    first->CrossVisible(marker); // as the targeting does every frame
    frames(3);
    EXPECT_FALSE(first->character->enabled());
    second->CrossVisible(marker);
    frames(3);
    EXPECT_FALSE(first->character->enabled());
    first->CrossVisible(marker);
    frames(3);
    EXPECT_TRUE(first->character->enabled());
    EXPECT_TRUE(first->agent->enabled());
    EXPECT_TRUE(first->lockTarget);
}

} // namespace
