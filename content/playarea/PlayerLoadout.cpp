/*
 * Assembles the player's fighting kit on two objects, the player's body and the HUD. The hand and
 * its weapon manager come first, then the weapons under it, the melee hit boxes, and last the HUD
 * controls, because later stages hold pointers to what earlier ones made. ChangeGun is the hub:
 * its lists, colliders, images and control objects are filled in here, and the buttons reach back
 * into components by name. ShootControl is wired differently, with direct references to the
 * loadout, the manager and, if the player has one, the enemy finder.
 */
#include "content/playarea/PlayerLoadout.h"

#include "content/people/PeopleAnimation.h"
#include "content/people/PersonBody.h"
#include "content/playarea/LoadoutTemplates.h"
#include "content/playarea/MeleeKeys.h"
#include "content/playarea/ShootControl.h"
#include "content/playarea/WeaponIcon.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/ActionTrigger.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/combat/MeleeFXKit.h"
#include "game/combat/WeaponManager.h"
#include "game/vehicles/TriggerVehicle.h"
#include "packages/character/HumanoidPose.h"
#include "packages/character/MainPlayer.h"

#include <string>

namespace content {
namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// The melee parameters the controls name, and the numbers they pass as the attack.
constexpr const char* kPunch = "Punch";
constexpr const char* kKick = "Kick";
constexpr const char* kKnife = "Knife";
// Each melee button hands its number to ChangeGun's Attack_No, as the second of its two click
// calls.
constexpr int kPunchAttack = 1;
constexpr int kKickAttack = 2;
constexpr int kKnifeAttack = 3;

const vec4 kControlColour{0.1f, 0.1f, 0.12f, 0.55f};

engine::RectTransform& place(GameObject& o, vec2 anchor, vec2 position, vec2 size) {
    return engine::RectTransform::placeAt(o, anchor, position, size);
}

engine::Text* caption(GameObject& parent, const std::string& text, int fontSize, vec2 size) {
    GameObject* o = GameObject::create("Label", &parent.transform());
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Keeps the label out of hit testing, so that a touch on the words goes to the control behind
    // them.
    t->raycastTarget = false;
    place(*o, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
    return t;
}

// A translucent control with its caption.
GameObject* control(GameObject& hud, const std::string& name, const std::string& text, vec2 anchor,
                    vec2 position, vec2 size) {
    GameObject* o = GameObject::create(name, &hud.transform());
    o->addComponent<engine::Image>()->colour = kControlColour;
    place(*o, anchor, position, size);
    caption(*o, text, 26, size);
    return o;
}

// The click names its component and operation as strings, so the compiler does not check them:
// renaming either one means changing it here too. Calls pushed onto the returned button's onClick
// come after this first one, which is how the melee buttons get their second call.
engine::Button* button(GameObject& hud, const std::string& name, const std::string& text, vec2 anchor,
                       vec2 position, vec2 size, GameObject& target, const char* component,
                       const char* operation, engine::Value argument = {}) {
    GameObject* o = control(hud, name, text, anchor, position, size);
    auto* b = o->addComponent<engine::Button>();
    b->onClick.push_back({&target, component, operation, std::move(argument)});
    return b;
}

// Both pieces hang under one root, so the knife can be handled as a single object; build() puts
// that root in gunsObject. The blade is set forward along local z, the same way the knife's hit
// box lies.
GameObject* knife(GameObject& hand) {
    GameObject* k = GameObject::create("Knife", &hand.transform());
    GameObject* blade = GameObject::create("Blade", &k->transform());
    blade->transform().setLocalPosition({0.0f, 0.0f, 0.14f});
    auto* r = blade->addComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::box({0.012f, 0.035f, 0.2f});
    r->colour = {0.78f, 0.80f, 0.84f, 1.0f};
    GameObject* handle = GameObject::create("Handle", &k->transform());
    auto* h = handle->addComponent<engine::MeshRenderer>();
    h->mesh = engine::Mesh::box({0.025f, 0.03f, 0.1f});
    h->colour = {0.12f, 0.10f, 0.08f, 1.0f};
    return k;
}

// A melee hit box: a trigger along the line of the blow, switched on only while a blow lands, with the
// hit component that scores it. On its own child of the bone or blade it strikes with, lying along
// `direction` (1: the bone, 2: the blade's and the body's forward).
engine::CapsuleCollider* hitBox(GameObject& parent, const char* name, vec3 at, float radius, float height,
                                int damage, int direction) {
    GameObject* o = GameObject::create(name, &parent.transform());
    o->transform().setLocalPosition(at);
    auto* c = o->addComponent<engine::CapsuleCollider>();
    c->setRadius(radius);
    c->setHeight(height);
    c->setDirection(direction);
    c->setIsTrigger(true);
    c->setEnabled(false);
    o->addComponent<game::ActionTrigger>()->damage = damage;
    return c;
}

struct Firearm {
    const char* templateName;
    const char* objectName;
    const char* caption;
};
// The order here is the order of the firearms in every list build() fills, but the lists do not
// start at the same weapon. Counted from empty lists, the AK-47 is entry 1 in the manager's
// weapons and in weaponGeneric, entry 2 in gunsObject (the knife is 0) and entry 3 in gunsImage
// (fists and knife come first). Add or move a firearm here and kIcons has to follow.
const Firearm kFirearms[] = {
    {LoadoutTemplates::kPistol, "Pistol", "Pistol"},
    {LoadoutTemplates::kAK47, "AK47", "AK-47"},
    {LoadoutTemplates::kMachineGun, "MachineGun", "Machine gun"},
};

struct IconSpec {
    const char* text;
    vec4 colour;
};
// Fists, then the knife, then the firearms in the order of kFirearms. Fists have an icon but no
// object in the hand.
const IconSpec kIcons[] = {
    {"FISTS", {0.85f, 0.62f, 0.45f, 0.9f}},  {"KNIFE", {0.70f, 0.72f, 0.78f, 0.9f}},
    {"PISTOL", {0.35f, 0.55f, 0.85f, 0.9f}}, {"AK-47", {0.80f, 0.50f, 0.20f, 0.9f}},
    {"MG", {0.75f, 0.25f, 0.25f, 0.9f}},
};

} // namespace

std::shared_ptr<const engine::AnimatorController> PlayerLoadout::controller() {
    return people::PeopleAnimation::playerController();
}

// Meant to run once for a player: it creates new objects and appends to the lists, and of those
// only gunsImage is emptied first. The body should have its HumanoidPose and bones by now, since
// the hand and the hit boxes look for them here and otherwise take fixed positions.
void PlayerLoadout::build(GameObject& player, GameObject& hud) {
    // The three components below are looked up before being added, so one already on the player is
    // kept with its settings instead of being doubled.
    auto* guns = player.getComponent<game::ChangeGun>();
    if (!guns) guns = player.addComponent<game::ChangeGun>();

    auto* animator = player.getComponent<engine::Animator>();
    if (!animator) animator = player.addComponent<engine::Animator>();
    animator->setController(controller());
    auto* character = player.getComponent<packages::MainPlayer>();
    if (!character) character = player.addComponent<packages::MainPlayer>();
    character->animator = animator;

    // The hand: in the body's right hand, pointing where the player faces while the arms aim; a body
    // without bones keeps it at the right side of the chest.
    GameObject* hand = GameObject::create("RightHand", &player.transform());
    // This is the place used without a pose; with one, holdInRightHand() takes over the hand
    // afterwards.
    hand->transform().setLocalPosition({0.38f, 1.25f, 0.3f});
    auto* pose = player.getComponent<packages::HumanoidPose>();
    if (pose) people::PersonBody::holdInRightHand(player, *hand, pose->skeleton().build);
    // The manager sits on the hand, not on the player, so whatever needs it is given this pointer:
    // ChangeGun here, the fire control and the enemy finder further down.
    auto* manager = hand->addComponent<game::WeaponManager>();
    guns->weaponManager = manager;

    GameObject* blade = knife(*hand);
    guns->gunsObject.push_back(blade);
    for (const Firearm& f : kFirearms) {
        GameObject* gun =
            engine::instantiate(f.templateName, vec3(0.0f), glm::quat(1, 0, 0, 0), &hand->transform());
        // Gives the copy a plain, fixed name in place of the one it got as a copy of a template.
        gun->setName(f.objectName);
        // Sets the gun exactly on the hand's origin and unturned, whatever position and rotation
        // the template or instantiate() left it with. From here on it follows the hand alone.
        gun->transform().setLocalPosition(vec3(0.0f));
        gun->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        auto* weapon = gun->getComponent<game::WeaponGeneric>();
        // The manager and ChangeGun hold the same weapon component, so both see one state for each
        // gun.
        manager->weapons.push_back({f.caption, weapon, {}, true});
        guns->weaponGeneric.push_back(weapon);
        guns->gunsObject.push_back(gun);
    }

    // On the fist, the foot and the blade, so a blow lands where the limb swings; a body without bones
    // keeps them in front of it at their heights.
    engine::Transform* fist = people::PersonBody::bone(player, packages::HumanoidBone::HandR);
    engine::Transform* foot = people::PersonBody::bone(player, packages::HumanoidBone::FootR);
    // The bones serve as parents and the pose supplies their axes and lengths, so all three are
    // needed; if one is absent, the whole set falls back to the body.
    if (fist && foot && pose) {
        const auto& skeleton = pose->skeleton();
        const auto& h = skeleton.bone(packages::HumanoidBone::HandR);
        const auto& f = skeleton.bone(packages::HumanoidBone::FootR);
        // Half the bone's length along its axis is its middle: on a bone 0.2 long the box is
        // centred 0.1 from the joint.
        guns->handCollider =
            hitBox(fist->gameObject(), "HandCollider", h.axis * (h.length * 0.5f), 0.15f, 0.45f, 10, 1);
        guns->legCollider =
            hitBox(foot->gameObject(), "LegCollider", f.axis * (f.length * 0.5f), 0.18f, 0.5f, 15, 2);
        // Where the blade is, on the hand that holds it: the knife model itself is hidden while it stabs.
        guns->knifeCollider = hitBox(*hand, "KnifeTrigger", {0.0f, 0.0f, 0.16f}, 0.1f, 0.4f, 25, 2);
    } else {
        // The damage stays the same as on the limbs: 10 for the fist, 15 for the foot, 25 for the
        // knife. All three lie along the body's forward here, as no bone gives them a direction.
        guns->handCollider = hitBox(player, "HandCollider", {0.25f, 1.3f, 0.55f}, 0.15f, 0.5f, 10, 2);
        guns->legCollider = hitBox(player, "LegCollider", {0.15f, 0.55f, 0.6f}, 0.18f, 0.6f, 15, 2);
        guns->knifeCollider = hitBox(player, "KnifeTrigger", {0.35f, 1.25f, 0.7f}, 0.1f, 0.5f, 25, 2);
    }
    // Both branches above set all three colliders, so they can be used here without a check.
    game::MeleeFXKit::equip(guns->handCollider->gameObject(), game::MeleeFXKit::punchSound());
    game::MeleeFXKit::equip(guns->legCollider->gameObject(), game::MeleeFXKit::kickSound());
    game::MeleeFXKit::equip(guns->knifeCollider->gameObject(), game::MeleeFXKit::knifeSound());
    // A street person's blow landing on the player sounds as the player's own do.
    if (auto* trigger = player.getComponent<game::TriggerVehicle>())
        trigger->audioClip = game::MeleeFXKit::punchSound();

    // The weapon selector, top right under the pause button: arrows either side of the icon, the
    // bullets under it.
    const vec2 topRight{1.0f, 1.0f}, bottomRight{1.0f, 0.0f};
    // Emptied so that an icon's index in gunsImage equals its index in kIcons.
    guns->gunsImage.clear();
    for (const IconSpec& icon : kIcons) {
        GameObject* o = GameObject::create(std::string("GunIcon ") + icon.text, &hud.transform());
        auto* image = o->addComponent<engine::Image>();
        image->colour = icon.colour;
        image->raycastTarget = false;
        // The icons all lie on the same spot, so showing two at once would draw them over each
        // other.
        place(*o, topRight, {-90.0f, -105.0f}, {150.0f, 64.0f});
        engine::Text* label = caption(*o, icon.text, 26, {150.0f, 64.0f});
        label->colour = {0.08f, 0.08f, 0.1f, 1.0f};
        label->gameObject().addComponent<WeaponIcon>()->icon = image;
        guns->gunsImage.push_back(image);
    }
    // Has the same anchor, position and size as the icons, so it covers whichever one is showing.
    // It starts switched off.
    GameObject* lock = GameObject::create("LockImage", &hud.transform());
    auto* lockImage = lock->addComponent<engine::Image>();
    lockImage->colour = {0.0f, 0.0f, 0.0f, 0.6f};
    lockImage->raycastTarget = false;
    lockImage->setEnabled(false);
    place(*lock, topRight, {-90.0f, -105.0f}, {150.0f, 64.0f});
    guns->LockImge = lockImage;

    button(hud, "LeftGunButton", "<", topRight, {-250.0f, -105.0f}, {64.0f, 64.0f}, player, "ChangeGun",
           "LeftGun");
    button(hud, "RightGunButton", ">", topRight, {-20.0f, -105.0f}, {64.0f, 64.0f}, player, "ChangeGun",
           "RightGun");
    GameObject* bullets = GameObject::create("BulletsText", &hud.transform());
    auto* bulletsText = bullets->addComponent<engine::Text>();
    bulletsText->fontSize = 30;
    bulletsText->alignment = engine::TextAnchor::MiddleCenter;
    bulletsText->raycastTarget = false;
    place(*bullets, topRight, {-90.0f, -175.0f}, {150.0f, 40.0f});
    guns->bulletsText = bulletsText;

    // The attack controls, bottom right, one set per kind of weapon in hand. Each names its animation
    // parameter and passes its attack number.
    auto melee = [&](const char* name, const char* text, vec2 at, vec2 size, const char* operation,
                     const char* parameter, int attack) {
        // The calls are stored in this order: for the punch button, PunchDown with "Punch", then
        // Attack_No with 1.
        engine::Button* b = button(hud, name, text, bottomRight, at, size, player, "ChangeGun", operation,
                                   engine::Value(std::string(parameter)));
        b->onClick.push_back({&player, "ChangeGun", "Attack_No", engine::Value(attack)});
        return b;
    };
    engine::Button* punch =
        melee("PunchButton", "PUNCH", {-40.0f, 40.0f}, {150.0f, 150.0f}, "PunchDown", kPunch, kPunchAttack);
    engine::Button* kick =
        melee("KickButton", "KICK", {-210.0f, 40.0f}, {130.0f, 130.0f}, "KickDown", kKick, kKickAttack);
    engine::Button* stab = melee("KnifeButton", "STAB", {-40.0f, 40.0f}, {150.0f, 150.0f}, "KnifeAttackDown",
                                 kKnife, kKnifeAttack);
    // The three groups share the corner: punch, stab and fire are all placed at {-40, 40}, so only
    // one group can be usable at a time. Action holds two objects because bare hands can both
    // punch and kick.
    guns->Action = {&punch->gameObject(), &kick->gameObject()};
    guns->Knife = &stab->gameObject();
    auto* keys = hud.addComponent<MeleeKeys>();
    keys->punch = punch;
    keys->kick = kick;
    keys->knife = stab;
    // Made with control() and not button(): a click is a single event, while firing needs both a
    // start and an end, which ShootControl takes from the touch itself.
    GameObject* fire = control(hud, "ShootButton", "FIRE", bottomRight, {-40.0f, 40.0f}, {170.0f, 170.0f});
    auto* trigger = fire->addComponent<ShootControl>();
    trigger->changeGun = guns;
    trigger->weaponManager = manager;
    // The enemy finder is optional. Without one this stays null and ShootControl skips the lock;
    // with one, it gets the same manager that the fire control drives.
    trigger->nearestEnemy = player.getComponent<game::GetNearestEnemy>();
    if (trigger->nearestEnemy) trigger->nearestEnemy->weaponManager = manager;
    guns->Shoot = fire;
    // Unlike the other buttons this one calls MainPlayerUserControl, and it is kept apart from the
    // three attack groups.
    guns->jump = button(hud, "JumpButton", "JUMP", bottomRight, {-250.0f, 200.0f}, {110.0f, 110.0f}, player,
                        "MainPlayerUserControl", "JumpDown");
}

} // namespace content
