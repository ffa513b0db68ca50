#pragma once
// The street people's templates: passers-by, brawlers, gunmen (chasing and on a path), sentries,
// police officers on foot and terrorists, with the money and bullet pickups they drop, and the mix
// the traffic manager spawns round the player.
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

#include <vector>

namespace packages {
class TrafficManager;
}
namespace content::people {
struct PersonLook;
}

namespace content {

struct StreetPeople {
    static constexpr const char* kCitizen = "Citizen";
    static constexpr const char* kBrawler = "Brawler";
    static constexpr const char* kGunman = "Gunman";
    static constexpr const char* kPathGunman = "PathGunman";
    static constexpr const char* kSentry = "Sentry";
    static constexpr const char* kPolice = "Police "; // copies are named "Police (Clone)"
    static constexpr const char* kTerrorist = "Terrorist";
    static constexpr const char* kMoneyPickup = "MoneyPickup";
    static constexpr const char* kBulletsPickup = "BulletsPickup";
    static constexpr const char* kBlood = "PersonBlood";

    // The person's body under a child named "Body": the skeleton with its meshes in the look's sizes and
    // colours, posed by the street people's animation at the pace the person really walks.
    static engine::GameObject* look(engine::GameObject& person, const people::PersonLook& look);

    // The crowd's templates and their weights: mostly passers-by.
    static void crowd(packages::TrafficManager& traffic, int maxHumans);
};

} // namespace content
