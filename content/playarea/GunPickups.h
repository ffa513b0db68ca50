#pragma once
// The guns left in the street for the player to find: walking into one owns that gun for good.
//   "AK47_Gun"     an assault rifle over an amber ring;
//   "Machine_Gun"  a six-barrelled machine gun over a red one.
// Each root carries the trigger the player's trigger logic meets; it knows the copy by its name,
// "AK47_Gun(Clone)" or "Machine_Gun(Clone)", and takes it away.
namespace engine {
class GameObject;
}

namespace content {

class GunPickups {
public:
    static constexpr const char* kAK47Gun = "AK47_Gun";
    static constexpr const char* kMachineGun = "Machine_Gun";

    static engine::GameObject* ak47();
    static engine::GameObject* machineGun();
};

} // namespace content
