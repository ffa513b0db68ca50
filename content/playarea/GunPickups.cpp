#include "content/playarea/GunPickups.h"

#include "content/playarea/PickupLooks.h"
#include "engine/core/GameObject.h"
#include "engine/physics/SphereCollider.h"

namespace content {
namespace {

engine::GameObject* gunPickup(const char* name, void (*look)(engine::GameObject&)) {
    engine::GameObject* o = engine::GameObject::create(name);
    // Knee high and a little wider than the model: brushing past it takes it.
    auto* trigger = o->addComponent<engine::SphereCollider>();
    trigger->setIsTrigger(true);
    trigger->setRadius(0.8f);
    trigger->setCenter({0.0f, 0.7f, 0.0f});
    look(*o);
    return o;
}

} // namespace

engine::GameObject* GunPickups::ak47() {
    return gunPickup(kAK47Gun, PickupLooks::ak47);
}

engine::GameObject* GunPickups::machineGun() {
    return gunPickup(kMachineGun, PickupLooks::machineGun);
}

} // namespace content
