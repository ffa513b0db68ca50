#pragma once
// The names of the play scene's weapon and prop templates: the player's three firearms, the street
// characters' guns with the launcher's rocket, the crate's wreckage and the ammunition box.
namespace content {

struct LoadoutTemplates {
    static constexpr const char* kPistol = "PlayerPistol";
    static constexpr const char* kAK47 = "PlayerAK47";
    static constexpr const char* kMachineGun = "PlayerMachineGun";
    static constexpr const char* kStreetGun = "StreetGun";
    static constexpr const char* kStreetLauncher = "StreetLauncher";
    static constexpr const char* kRocket = "GunRocket";
    static constexpr const char* kCrateWreck = "CrateWreck";
    static constexpr const char* kAmmoBox = "AmmoBox";

    static constexpr int kAmmoBoxBullets = 12;
    static constexpr float kWreckLifetime = 8.0f;
};

} // namespace content
