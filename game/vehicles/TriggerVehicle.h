#pragma once
// The player's trigger logic: what the player reacts to on walking into a trigger volume. Dropped
// money and bullets pay out with a pop-up; an enemy's punch or kick costs life once; standing in the
// mission marker on foot offers the level's prompt, leaving it takes the prompt away; the AK-47 and
// machine-gun pickups unlock their guns; meeting the friend of the escort mission hands over his car;
// standing at a vehicle's door offers the get-in button and lets the vehicle package start the entry.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/missions/EarnMoney.h"

#include <glm/vec3.hpp>

namespace game {

class TriggerVehicle : public engine::Behaviour {
public:
    engine::Ref<::game::EarnMoney> earnMoney;
    engine::Ref<::game::EarnMoney> earnBullets;
    engine::AudioClipPtr audioClip;
    int ran = 0;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void EarnBullets(int Gun);
    void EarnMoney(engine::GameObject* temp);
    // A second after meeting the friend: the player at the meeting point, the friend's car as the
    // mission content, the friend gone and the next order given.
    engine::Routine ReachFreind(engine::Ref<engine::GameObject> other);

    static constexpr glm::vec3 kFriendMeetingPoint{-70.51f, -99.997f, -13.194f};
    static constexpr const char* kFriendMessage = "Now Help ur Friend to reach to the Destination !";

    // On foot: the traffic manager's follow camera is the one in use, or with no traffic manager
    // holding one, the vehicle package reports no drive.
    static bool playerOnFoot();

private:
    static void popUp(::game::EarnMoney* popup, const std::string& text);
};

} // namespace game
