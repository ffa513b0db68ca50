#pragma once
// The escort mission's people and places:
//   "Friend"           the player's friend waiting on the pavement: a person in a lime jacket and cap
//                      nobody else in the city wears, standing idle, with a trigger the player walks
//                      into and a mission-goal icon on the mini-map; a copy keeps the name "Friend".
//   the meeting        the mission content that holds the friend where the player finds him;
//   the ride           what replaces it once they have met: the friend seated in his car by the
//                      meeting point ("FriendsCar", on its own once placed, so clearing the content
//                      never takes it from under a player sitting in it), and the destination down
//                      the road, a finish gate marked on the mini-map.
#include "content/people/PersonLook.h"

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
}

namespace content {

class FriendTemplates {
public:
    static constexpr const char* kFriend = "Friend";
    static constexpr const char* kFriendsCar = "FriendsCar";
    // Where he waits, and where he must be taken (on the city's ground under these points).
    static constexpr glm::vec3 kWaitsAt{-21.0f, -100.0f, -64.0f};
    // Down the street past the square from the meeting point, across the way it runs (east).
    static constexpr glm::vec3 kDestination{104.0f, -100.0f, 10.3f};
    static constexpr float kDestinationYaw = 90.0f;

    static people::PersonLook look();
    static engine::GameObject* friendObject();
    // The content the mission starts with: the friend, waiting.
    static engine::GameObject* meeting();
    // `car` (the friend's, parked) gets him in its passenger seat; returned is the content holding the
    // car (until its first frame) and the destination.
    static engine::GameObject* ride(engine::GameObject& car);
};

} // namespace content
