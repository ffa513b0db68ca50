// The escort mission in the play scene: its content is the friend waiting on a pavement; walking into
// him fades the screen, and a second later the player stands at the meeting point with the new order,
// the friend sits in his car there and the destination waits down the road; driving the car into it
// completes the mission.
#include "PlayAreaFixture.h"

#include "content/city/CityModel.h"
#include "content/playarea/FriendTemplates.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Text.h"
#include "game/frontend/Fading.h"
#include "game/missions/UIManager.h"
#include "game/vehicles/TriggerVehicle.h"
#include "packages/character/MainPlayer.h"
#include "packages/minimap/MiniMapItem.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleEntry.h"
#include "packages/vehicles/VehicleManager.h"
#include "packages/vehicles/VehicleParts.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace {

using engine::GameObject;
using game::UIManager;

// Leaves out height, so a player or car standing a little above the ground is not counted as
// further away.
float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Searches the children at every depth and stops at the first match. The starting transform's own
// name is not looked at.
bool holds(const engine::Transform& t, const std::string& name) {
    for (const engine::Transform* c : t.children())
        if (c->gameObject().name() == name || holds(*c, name)) return true;
    return false;
}

// Gives the first collider that is a trigger, or null when the object has none; solid colliders
// are passed over.
engine::Collider* triggerOn(GameObject& o) {
    for (auto* c : o.getComponents<engine::Collider>())
        if (c->isTrigger()) return c;
    return nullptr;
}

class FriendMission : public content_test::PlayAreaFixture {
protected:
    // Brings the play scene up with the mission entered and hands back its UI manager. Tests call
    // it first, as the objects they look up belong to that scene.
    UIManager& start() {
        // The seventh mission is the one the chain offers next.
        engine::Prefs::setInt("FirstTime", 123456);
        // The preferences are written before the scene is loaded, because the loaded scene takes
        // its level from them; the check on Level below confirms that it did.
        engine::Prefs::setInt("Mission", 7);
        engine_->loadSceneNow("Playarea");
        frames(2);
        EXPECT_EQ(engine::Prefs::getInt("Level"), 7);
        packages::TrafficManager::manager->maxHumans = 0;
        UIManager& ui = *UIManager::instance;
        ui.EnterLevel();
        frames(2);
        return ui;
    }
};

TEST_F(FriendMission, TheFriendTemplateIsAPersonNamedFriendWithATriggerAndAMapIcon) {
    start();
    // This is a separate copy made from the template, not the friend in the mission's content, so
    // the template is tested by itself.
    GameObject* f = engine::instantiate(content::FriendTemplates::kFriend, {0.0f, -100.0f, -40.0f});
    frames(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), "Friend") << "the player's trigger logic knows him by this name, not a copy's";
    ASSERT_NE(triggerOn(*f), nullptr);
    EXPECT_NE(f->getComponent<packages::MiniMapItem>(), nullptr);
    EXPECT_NE(f->transform().find("Body"), nullptr) << "a person, not a post";
    // Only the top is compared, against 40 seeds for each of four kinds, 160 looks in all, so that
    // the player can tell him from people in the street.
    const auto look = content::FriendTemplates::look();
    EXPECT_EQ(look.hair, content::people::HairStyle::Cap);
    // Unlike anyone the streets spawn.
    for (auto kind : {content::people::PersonKind::Citizen, content::people::PersonKind::Brawler,
                      content::people::PersonKind::Gunman, content::people::PersonKind::Police})
        for (std::uint32_t seed = 0; seed < 40; ++seed)
            EXPECT_NE(content::people::PersonLook::make(kind, seed).top, look.top);
}

TEST_F(FriendMission, MeetingTheFriendHandsOverHisCarAndDrivingItToTheDestinationCompletes) {
    UIManager& ui = start();
    ASSERT_TRUE(ui.onMission);
    // The content's root is replaced when the friend is met, so pointers found below it hold only
    // until then.
    ASSERT_TRUE(ui.level_Checkpoint);
    engine::Transform* friendAt = ui.level_Checkpoint->transform().find("Friend");
    ASSERT_NE(friendAt, nullptr) << "the mission's content holds the friend";
    // Kept only for the check during the fade. After the handover he is looked up by name instead,
    // as this reference may no longer lead to a living object.
    GameObject& buddy = friendAt->gameObject();
    const auto& layout = content::CityModel::shared().layout;
    EXPECT_TRUE(layout.walkable(layout.surfaceAt(friendAt->position().x, friendAt->position().z)))
        << "he waits on a pavement";

    // The player walks into him.
    GameObject* player = &packages::MainPlayer::instance->gameObject();
    // He is approached by placing the player almost on top of him, 0.3 to the side, so that the
    // two overlap and his trigger fires.
    player->transform().setPosition(friendAt->position() + glm::vec3(0.0f, 0.1f, 0.3f));
    // Enough frames for the trigger to start the fade, but well short of the handover, so the
    // state in between can be checked.
    frames(3);
    auto* fade = ui.gameObject().getComponent<game::Fading>();
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(buddy.isAlive()) << "still there for the second the fade takes";
    // Runs past the handover; everything below looks at the state after it.
    frames(70);

    EXPECT_LT(flatDistance(player->transform().position(), game::TriggerVehicle::kFriendMeetingPoint), 1.0f);
    EXPECT_EQ(ui.messageText->text, "Now Help ur Friend to reach to the Destination !");
    EXPECT_EQ(GameObject::find("Friend"), nullptr) << "he has gone to his car";
    // This is now the second content, so the destination has to be searched for from here and not
    // through anything found earlier.
    ASSERT_TRUE(ui.level_Checkpoint);
    GameObject* finish = nullptr;
    // Only direct children are looked at, so the destination has to sit right below the content's
    // root.
    for (engine::Transform* t : ui.level_Checkpoint->transform().children())
        if (t->gameObject().compareTag("Finish")) finish = &t->gameObject();
    ASSERT_NE(finish, nullptr) << "the destination is the new content";
    const glm::vec3 end = finish->transform().position();
    EXPECT_EQ(layout.surfaceAt(end.x, end.z), content::Surface::Road);
    EXPECT_NEAR(end.y, layout.groundHeight(end.x, end.z), 0.3f) << "on the street's ground";
    // The destination must be far enough from the meeting point that the mission really needs a
    // drive.
    EXPECT_GT(flatDistance(finish->transform().position(), game::TriggerVehicle::kFriendMeetingPoint),
              150.0f);

    // His car stands by the meeting point, him in it, and is no part of the content.
    GameObject* car = GameObject::find(content::FriendTemplates::kFriendsCar);
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->getComponent<packages::VehicleParts>(), nullptr);
    // The passenger may sit at any depth in the car's hierarchy, hence the recursive search.
    EXPECT_TRUE(holds(car->transform(), "Passenger")) << "him in it";
    EXPECT_LT(flatDistance(car->transform().position(), game::TriggerVehicle::kFriendMeetingPoint), 12.0f);
    // Without a parent the car does not go when the mission's content is removed, which the last
    // checks of this test rely on.
    EXPECT_EQ(car->transform().parent(), nullptr);

    // In at the driver's door, then brought to the gate.
    auto* parts = car->getComponent<packages::VehicleParts>();
    auto* entry = player->getComponent<packages::VehicleEntry>();
    // The player has to stand at the door for some frames before the call to get in, so that the
    // trigger there can notice him.
    player->transform().setPosition(parts->doorTrigger()->position());
    frames(5);
    packages::VehicleManager::manager->GetInVehicle();
    // Getting in takes a varying number of frames, so the phase is polled with a limit of 240. The
    // assertion after the loop tells a seated player from a timeout.
    for (int i = 0; i < 240 && entry->phase != packages::EntryPhase::Seated; ++i)
        frames(1);
    ASSERT_EQ(entry->phase, packages::EntryPhase::Seated);
    // Taking the car must not end the mission by itself; only the drive to the gate may.
    EXPECT_FALSE(ui.gameOver);

    const glm::vec3 gate = finish->transform().position();
    auto* body = car->getComponent<engine::Rigidbody>();
    // Along the street, the way through the gate.
    const glm::vec3 ahead = finish->transform().forward();
    // The car starts 12 short of the gate and a little above the road, so it enters the trigger by
    // moving and is not placed inside it. At 8 a second it needs about 1.5 seconds if nothing
    // slows it.
    car->transform().setPosition(gate - ahead * 12.0f + glm::vec3(0.0f, 0.8f, 0.0f));
    car->transform().setRotation(finish->transform().rotation());
    body->setVelocity(ahead * 8.0f);
    // Stops as soon as the mission ends, so the checks below see the moment of completion; after
    // 180 frames without it the next check fails.
    for (int i = 0; i < 180 && !ui.gameOver; ++i)
        frames(1);
    EXPECT_TRUE(ui.gameOver) << "the destination completes the mission";
    EXPECT_TRUE(ui.completedCanvas->isPlaying());
    EXPECT_TRUE(car->activeInHierarchy()) << "the car stays under the player when the content goes";
    EXPECT_TRUE(player->activeInHierarchy());
}

} // namespace
