// The weapon objects and the props' templates. A weapon's root carries the firearm, its status follower
// and the stock effects at its muzzle; its children are the model, built from boxes and cylinders
// along +z, the way the gun points.
#include "content/playarea/LoadoutTemplates.h"

#include "content/playarea/PlayAreaKit.h"
#include "content/playarea/WeaponTable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/MachineGun.h"
#include "game/combat/Missile.h"
#include "game/combat/SimplePickup.h"
#include "game/combat/TimedDestruction.h"
#include "game/combat/WeaponFXKit.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponShoot.h"

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;
using glm::vec4;

const vec4 kGunMetal{0.18f, 0.19f, 0.21f, 1.0f};
const vec4 kBlued{0.28f, 0.30f, 0.34f, 1.0f};
const vec4 kWood{0.50f, 0.30f, 0.14f, 1.0f};

// A cylinder lying along the gun's +z axis.
GameObject* tube(GameObject& parent, const char* name, float radius, float length, vec3 at, vec4 colour) {
    // The cylinder mesh is made along y, so a quarter turn about x lays it along z; `at` is the
    // middle of its length, not an end.
    return part(parent.transform(), name, engine::Mesh::cylinder(radius, length, 12), at, colour,
                {90.0f, 0.0f, 0.0f});
}

// What differs between guns before their model is added. The name serves both as the object's name
// and as the template's key, and muzzleZ has to be kept in step with the model by hand, since
// nothing derives it from the parts.
struct GunRecipe {
    const char* name;
    // A pointer to a member of WeaponTable: the recipe says which entry to use, and firearm looks
    // it up in the shipped table when the gun is built.
    WeaponTuning WeaponTable::*tuning;
    bool playerGun; // aims through the camera centre; a street gun aims along its muzzle at its target
    float muzzleZ;
};

// The weapon object with an empty model; `gun.playerGun` guns start empty and take their bullets
// from the saved progress when selected, street guns start with every magazine full.
GameObject* firearm(const GunRecipe& gun, game::WeaponType type = game::WeaponType::projective) {
    // The member access binds tighter than the pointer-to-member operator, so this reads as
    // shipped().*(gun.tuning).
    const WeaponTuning& tuning = WeaponTable::shipped().*gun.tuning;
    GameObject* root = GameObject::create(gun.name);
    GameObject* muzzle = GameObject::create("Muzzle", &root->transform());
    muzzle->transform().setLocalPosition({0.0f, 0.0f, gun.muzzleZ});

    auto* weapon = root->addComponent<game::WeaponGeneric>();
    tuning.applyTo(*weapon);
    weapon->type = type;
    weapon->isFPS = gun.playerGun;
    weapon->customEmmiter = &muzzle->transform();
    // Set after applyTo, so these counts stand whatever the tuning wrote to the weapon.
    weapon->ammo.currentHoldersNum = gun.playerGun ? 0 : tuning.maxHolders;
    weapon->ammo.currentAmmoInHolder = gun.playerGun ? 0 : tuning.maxInHolder;

    auto* follower = root->addComponent<game::WeaponShoot>();
    follower->isPlayer = !gun.playerGun;
    follower->damageLife = tuning.damageLife;
    game::WeaponFXKit::equip(*weapon);
    return root;
}

GameObject* pistol() {
    // The muzzle at 0.17 lies within the short barrel, which runs from 0.16 to 0.19, just past the
    // slide's front at 0.165.
    GameObject* gun = firearm({LoadoutTemplates::kPistol, &WeaponTable::pistol, true, 0.17f});
    part(gun->transform(), "Slide", engine::Mesh::box({0.035f, 0.04f, 0.19f}), {0.0f, 0.0f, 0.07f}, kBlued);
    part(gun->transform(), "Grip", engine::Mesh::box({0.032f, 0.11f, 0.045f}), {0.0f, -0.06f, 0.0f},
         kGunMetal, {-15.0f, 0.0f, 0.0f});
    tube(*gun, "Barrel", 0.009f, 0.03f, {0.0f, 0.005f, 0.175f}, kGunMetal);
    return gun;
}

GameObject* ak47() {
    GameObject* gun = firearm({LoadoutTemplates::kAK47, &WeaponTable::ak47, true, 0.62f});
    part(gun->transform(), "Receiver", engine::Mesh::box({0.05f, 0.07f, 0.32f}), {0.0f, 0.0f, 0.12f}, kBlued);
    // Centred at 0.45 and 0.34 long, the barrel ends at 0.62, the muzzleZ given above; lengthen
    // one and the other must follow.
    tube(*gun, "Barrel", 0.012f, 0.34f, {0.0f, 0.015f, 0.45f}, kGunMetal);
    part(gun->transform(), "Handguard", engine::Mesh::box({0.055f, 0.05f, 0.18f}), {0.0f, 0.0f, 0.34f},
         kWood);
    part(gun->transform(), "Stock", engine::Mesh::box({0.04f, 0.08f, 0.26f}), {0.0f, -0.03f, -0.17f}, kWood,
         {8.0f, 0.0f, 0.0f});
    part(gun->transform(), "Magazine", engine::Mesh::box({0.035f, 0.17f, 0.06f}), {0.0f, -0.1f, 0.18f},
         kGunMetal, {20.0f, 0.0f, 0.0f});
    part(gun->transform(), "Grip", engine::Mesh::box({0.035f, 0.09f, 0.04f}), {0.0f, -0.07f, 0.0f}, kWood,
         {-20.0f, 0.0f, 0.0f});
    return gun;
}

// The barrel cluster spins about the gun's forward axis while it fires.
GameObject* machineGun() {
    // Fetched here as well as in firearm because the barrels' spin speed goes on a component that
    // only this gun has.
    const WeaponTuning& tuning = WeaponTable::shipped().machineGun;
    GameObject* gun = firearm({LoadoutTemplates::kMachineGun, &WeaponTable::machineGun, true, 0.78f});
    part(gun->transform(), "Housing", engine::Mesh::box({0.12f, 0.13f, 0.3f}), {0.0f, 0.0f, 0.05f},
         kGunMetal);
    part(gun->transform(), "Handle", engine::Mesh::box({0.03f, 0.1f, 0.14f}), {0.0f, 0.11f, 0.05f}, kBlued);
    part(gun->transform(), "AmmoBox", engine::Mesh::box({0.1f, 0.12f, 0.14f}), {-0.11f, -0.04f, 0.02f},
         {0.30f, 0.34f, 0.20f, 1.0f});
    // The barrels and their clamp hang from an object of their own, so that spinning it leaves the
    // housing, handle and ammunition box still. Its origin lies on the gun's axis, which keeps the
    // cluster turning about its own centre.
    GameObject* barrels = GameObject::create("Barrels", &gun->transform());
    barrels->transform().setLocalPosition({0.0f, 0.0f, 0.2f});
    for (int i = 0; i < 6; ++i) {
        // Six barrels 60 degrees apart on a circle of radius 0.035: number 0 sits at (0.035, 0)
        // and number 1 at about (0.0175, 0.030). Neighbours' centres are thus 0.035 apart, which
        // leaves 0.011 between barrels 0.024 thick.
        const float a = glm::radians(60.0f * static_cast<float>(i));
        tube(*barrels, "Barrel", 0.012f, 0.55f, {0.035f * std::cos(a), 0.035f * std::sin(a), 0.28f}, kBlued);
    }
    part(barrels->transform(), "Clamp", engine::Mesh::box({0.1f, 0.1f, 0.02f}), {0.0f, 0.0f, 0.45f},
         kGunMetal, {0.0f, 0.0f, 45.0f});
    auto* spin = barrels->addComponent<game::MachineGun>();
    spin->speed = tuning.barrelSpeed;
    // Hands the spinner to the follower that firearm put on the root; without this link the
    // follower has no barrels to drive. The lookup is used unchecked, so firearm must keep adding
    // a WeaponShoot.
    gun->getComponent<game::WeaponShoot>()->MG = spin;
    return gun;
}

GameObject* streetGun() {
    GameObject* gun = firearm({LoadoutTemplates::kStreetGun, &WeaponTable::streetGun, false, 0.2f});
    part(gun->transform(), "Body", engine::Mesh::box({0.04f, 0.05f, 0.24f}), {0.0f, 0.0f, 0.08f}, kGunMetal);
    part(gun->transform(), "Grip", engine::Mesh::box({0.035f, 0.1f, 0.045f}), {0.0f, -0.06f, -0.01f},
         kGunMetal, {-15.0f, 0.0f, 0.0f});
    return gun;
}

// A shoulder launcher whose rockets fly and burst on contact.
GameObject* streetLauncher() {
    // The tube is 1.0 long and centred at 0.1, so its front end is at 0.6, where the muzzle stands
    // and a rocket can start clear of the model.
    GameObject* gun = firearm({LoadoutTemplates::kStreetLauncher, &WeaponTable::rocket, false, 0.6f},
                              game::WeaponType::missile);
    // The rocket is referred to by its template name, so this must match the name the rocket
    // builder is registered under below.
    gun->getComponent<game::WeaponGeneric>()->missile = engine::Prefab{LoadoutTemplates::kRocket};
    tube(*gun, "Tube", 0.05f, 1.0f, {0.0f, 0.0f, 0.1f}, {0.25f, 0.32f, 0.22f, 1.0f});
    part(gun->transform(), "Grip", engine::Mesh::box({0.035f, 0.1f, 0.045f}), {0.0f, -0.09f, 0.0f},
         kGunMetal);
    return gun;
}

// Takes its blast size from the same table entry as the launcher, so the two are tuned together.
// The collider, of radius 0.06, is a little wider than the shell's 0.04.
GameObject* rocket() {
    const WeaponTuning& tuning = WeaponTable::shipped().rocket;
    GameObject* r = GameObject::create(LoadoutTemplates::kRocket);
    tube(*r, "Shell", 0.04f, 0.3f, vec3(0.0f), {0.35f, 0.40f, 0.30f, 1.0f});
    part(r->transform(), "Tip", engine::Mesh::sphere(0.04f, 6, 8), {0.0f, 0.0f, 0.15f},
         {0.8f, 0.2f, 0.1f, 1.0f});
    r->addComponent<engine::SphereCollider>()->setRadius(0.06f);
    auto* body = r->addComponent<engine::Rigidbody>();
    body->setMass(2.0f);
    // With gravity off the rocket holds a straight line instead of dropping away from where it was
    // aimed.
    body->setUseGravity(false);
    auto* m = r->addComponent<game::Missile>();
    // A blast size of zero in the tuning turns the explosion off altogether rather than making an
    // empty one.
    m->explosible = tuning.explosionSize > 0.0f;
    m->explosionSize = tuning.explosionSize;
    // One that hits nothing must not fly on for ever.
    r->addComponent<game::TimedDestruction>()->lifeTime = 6.0f;
    // Returned inactive, unlike the other objects built here, so a new rocket can't be assumed to
    // be running already.
    r->setActive(false);
    return r;
}

// The pieces of a broken crate, tumbling apart and cleared a while later.
GameObject* crateWreck() {
    GameObject* root = GameObject::create(LoadoutTemplates::kCrateWreck);
    // Offsets from the crate's base: four planks low at the corners and one on top. The same
    // vectors also serve as directions to fly apart in.
    const vec3 pieces[] = {{-0.3f, 0.3f, -0.3f},
                           {0.3f, 0.3f, -0.3f},
                           {-0.3f, 0.3f, 0.3f},
                           {0.3f, 0.3f, 0.3f},
                           {0.0f, 0.9f, 0.0f}};
    int n = 0;
    for (const vec3& at : pieces) {
        GameObject* p = GameObject::create("Plank " + std::to_string(n++), &root->transform());
        p->transform().setLocalPosition(at);
        // The name above has already advanced n, so Plank 0 is turned by 25 degrees and Plank 4 by
        // 125; no two planks lie the same way.
        p->transform().setLocalEulerAngles({0.0f, 25.0f * static_cast<float>(n), 10.0f});
        const vec3 size{0.55f, 0.08f, 0.5f};
        auto* r = p->addComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::box(size);
        r->colour = {0.55f, 0.38f, 0.18f, 1.0f};
        p->addComponent<engine::BoxCollider>()->setSize(size);
        auto* body = p->addComponent<engine::Rigidbody>();
        body->setMass(3.0f);
        // Each plank flies outward from the base, faster the further out it starts: the corner at
        // (0.3, 0.3, 0.3) leaves at (0.9, 0.9, 0.9), while the top one goes straight up at 2.7.
        body->setVelocity(at * 3.0f);
    }
    // The timer sits on the root, so one component clears the planks together with their parent.
    root->addComponent<game::TimedDestruction>()->lifeTime = LoadoutTemplates::kWreckLifetime;
    return root;
}

GameObject* ammoBox() {
    GameObject* box = GameObject::create(LoadoutTemplates::kAmmoBox);
    auto* trigger = box->addComponent<engine::BoxCollider>();
    trigger->setIsTrigger(true);
    trigger->setSize({1.0f, 1.0f, 1.0f});
    // Raised by half its height, the unit cube reaches from the ground to 1.0 when the box's
    // origin is on the ground. It is much larger than the visible case, so brushing past is enough
    // to touch it.
    trigger->setCenter({0.0f, 0.5f, 0.0f});
    // Shared by every box, so they draw in one instanced call.
    static const std::shared_ptr<engine::Mesh> caseMesh = engine::Mesh::box({0.6f, 0.35f, 0.4f}),
                                               bandMesh = engine::Mesh::box({0.62f, 0.08f, 0.42f});
    part(box->transform(), "Case", caseMesh, {0.0f, 0.4f, 0.0f}, {0.25f, 0.35f, 0.18f, 1.0f});
    // The band is 0.02 wider and deeper than the case, so it stands 0.01 proud on each side and
    // the faces don't flicker through one another.
    part(box->transform(), "Band", bandMesh, {0.0f, 0.45f, 0.0f}, {0.95f, 0.75f, 0.1f, 1.0f});
    auto* pickup = box->addComponent<game::SimplePickup>();
    pickup->ammoAmountToAdd = LoadoutTemplates::kAmmoBoxBullets;
    pickup->rotationSpeed = 90.0f;
    return box;
}

// Each registration ties a template name to its builder as the program starts. They stand below
// the colour constants because objects in one source file are initialised from top to bottom, so
// the colours are set before a builder could be asked for. A new weapon or prop needs its own line
// here to be found by name.
const engine::TemplateRegistration pistolTemplate(LoadoutTemplates::kPistol, pistol);
const engine::TemplateRegistration ak47Template(LoadoutTemplates::kAK47, ak47);
const engine::TemplateRegistration machineGunTemplate(LoadoutTemplates::kMachineGun, machineGun);
const engine::TemplateRegistration streetGunTemplate(LoadoutTemplates::kStreetGun, streetGun);
const engine::TemplateRegistration launcherTemplate(LoadoutTemplates::kStreetLauncher, streetLauncher);
const engine::TemplateRegistration rocketTemplate(LoadoutTemplates::kRocket, rocket);
const engine::TemplateRegistration wreckTemplate(LoadoutTemplates::kCrateWreck, crateWreck);
const engine::TemplateRegistration ammoBoxTemplate(LoadoutTemplates::kAmmoBox, ammoBox);

} // namespace
} // namespace content
