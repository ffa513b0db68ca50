/*
 * Registers templates for the street people and for what they leave behind: pickups and blood.
 * Each kind of person is a PersonSpec passed to person(), which builds the physics body, the
 * looks, the ragdoll, the AI and, if armed, a gun in the hand. The AI refers to pickups, blood and
 * the target marker by template name, so those are not built along with the person. Order matters
 * inside person(): look() makes the bones that the hit boxes and the gun hand are then attached
 * to.
 */
#include "content/playarea/StreetPeople.h"

#include "content/people/PersonBody.h"
#include "content/people/PersonStride.h"

#include "content/playarea/FixedName.h"
#include "content/playarea/LoadoutTemplates.h"
#include "content/playarea/PickupLooks.h"
#include "content/playarea/PlayAreaKit.h"
#include "content/playarea/TargetMarker.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderGroup.h"
#include "game/characters/AICharacterControl.h"
#include "game/combat/TimedDestruction.h"
#include "game/combat/WeaponGeneric.h"
#include "game/combat/WeaponManager.h"
#include "game/vehicles/DestroyFarObject.h"
#include "packages/character/HumanoidPose.h"
#include "packages/character/Ragdoll.h"
#include "packages/character/ThirdPersonCharacter.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/waypoints/WaypointMover.h"

#include <cmath>
#include <numbers>
#include <string>

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;
using glm::vec4;

using packages::HumanoidBone;
using people::PersonBody;
using people::PersonKind;
using people::PersonLook;

// Each copy of a template is another person of its kind; counted, not drawn from the game's random
// source, so that a crowd's looks never shift the draws the game's rules make.
std::uint32_t nextSeed() {
    // The multiplier is odd, so with 32-bit wrap-around no seed repeats until the counter itself
    // wraps. The first two copies get 2654435761 and 1013904226. The count runs across all kinds
    // of people, so looks depend on the order in which they are created.
    static std::uint32_t copies = 0;
    return ++copies * 2654435761u;
}

// A falling groan: a voiced tone that drops in pitch and fades.
engine::AudioClipPtr groan(const char* name, float fromHz, float toHz, float seconds) {
    const int rate = engine::AudioClip::kDefaultFrequency;
    const auto frames = static_cast<std::size_t>(seconds * static_cast<float>(rate));
    std::vector<float> samples(frames);
    float phase = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // The phase is summed step by step because the pitch keeps changing; working it out afresh
        // from the current pitch and time would bend the glide. The low groan, going from 180 to
        // 90 Hz, passes 135 Hz halfway.
        phase += 2.0f * std::numbers::pi_v<float> * (fromHz + (toHz - fromHz) * t) / static_cast<float>(rate);
        // A few harmonics make it a voice rather than a whistle.
        const float voice = std::sin(phase) + 0.5f * std::sin(2.0f * phase) + 0.25f * std::sin(3.0f * phase);
        // Rises over the first twentieth of the clip, 35 ms of a 0.7 s groan, so that it does not
        // start with a click, and falls in a straight line towards silence. The harmonics add up
        // to 1.75 at most, and 0.35 times that is about 0.61, so samples stay inside -1 to 1.
        samples[i] = 0.35f * (1.0f - t) * std::min(1.0f, t * 20.0f) * voice;
    }
    return engine::AudioClip::fromSamples(name, std::move(samples), 1, rate);
}

const std::vector<engine::AudioClipPtr>& deathSounds() {
    // Synthesised on the first call and kept, so later people reuse the same clips.
    static const std::vector<engine::AudioClipPtr> clips = {groan("death groan low", 180.0f, 90.0f, 0.7f),
                                                            groan("death groan high", 260.0f, 120.0f, 0.55f)};
    return clips;
}

// On the fist or the foot, along the bone, so the blow lands where the limb goes.
engine::CapsuleCollider* hitBox(engine::Transform& bone, const char* name, const char* tag, vec3 at,
                                int direction) {
    GameObject* o = GameObject::create(name, &bone);
    o->setTag(tag);
    o->transform().setLocalPosition(at);
    auto* box = o->addComponent<engine::CapsuleCollider>();
    box->setRadius(0.12f);
    box->setHeight(0.4f);
    box->setDirection(direction);
    box->setIsTrigger(true);
    box->setEnabled(false); // armed by each punch or kick
    return box;
}

// The templates below fill this by position, so a field added or moved in the middle shifts their
// values without an error where the types still convert. To reach armed, a template has to spell
// out all the fields before it.
struct PersonSpec {
    const char* name;
    PersonKind kind;
    bool isAttack = false;
    bool isAttacking = false;
    bool isShoot = false;
    bool isPath = false;
    bool OnAttack = false;
    float targetDistance = 1.0f;
    bool armed = false;
};

GameObject* person(const PersonSpec& s) {
    GameObject* p = GameObject::create(s.name);
    p->setTag("Human");
    auto* body = p->addComponent<engine::Rigidbody>();
    body->setMass(70.0f);
    body->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* capsule = p->addComponent<engine::CapsuleCollider>();
    // A centre at half the height puts the capsule's bottom at the object's origin, so the origin
    // is at the feet.
    capsule->setCenter({0.0f, 0.9f, 0.0f});
    capsule->setRadius(0.3f);
    capsule->setHeight(1.8f);
    auto* agent = p->addComponent<engine::NavMeshAgent>();
    agent->setSpeed(1.2f);
    agent->setRadius(0.35f);
    agent->setHeight(1.8f);
    agent->setStoppingDistance(0.3f);
    agent->setAcceleration(6.0f);
    // The body before the mover, which takes the animator it finds when it wakes.
    const PersonLook look = PersonLook::make(s.kind, nextSeed());
    // The whole body culled as one: a reach of arms and legs round someone of this height, grown by
    // whatever part is ever found outside it.
    auto* group = p->addComponent<engine::RenderGroup>();
    // The top follows the person's own height: someone 1.8 tall gets bounds from -0.2 to 2.1.
    group->localBounds =
        engine::Bounds::fromMinMax({-0.8f, -0.2f, -0.8f}, {0.8f, look.build.height + 0.3f, 0.8f});
    GameObject* shape = StreetPeople::look(*p, look);
    auto* animator = p->getComponent<engine::Animator>();
    auto* voice = p->addComponent<engine::AudioSource>();
    voice->playOnAwake = false;
    voice->spatialBlend = 1.0f;
    voice->minDistance = 3.0f;
    p->addComponent<packages::ThirdPersonCharacter>();

    // The death hands the bones to the ragdoll; its bodies are made only then, under the parts root the
    // game's ragdoll switch walks, so the living cost the physics nothing.
    auto* ragdoll = p->addComponent<packages::Ragdoll>();
    ragdoll->animatedComponents.push_back("HumanoidPose");

    auto* ai = p->addComponent<game::AICharacterControl>();
    ai->playerRoot = &ragdoll->partsRoot();
    ai->deathSoundClips = deathSounds();
    ai->cross = {TargetMarker::kTemplate};
    ai->bloodSplash = {StreetPeople::kBlood};
    ai->GunBullets = {StreetPeople::kBulletsPickup};
    ai->Money = {StreetPeople::kMoneyPickup};
    ai->animator = animator;
    // Made from the same build as the body, so the lengths used to place the hit boxes match this
    // person's bones.
    const packages::HumanoidSkeleton skeleton = packages::HumanoidSkeleton::make(look.build);
    const auto& hand = skeleton.bone(HumanoidBone::HandR);
    const auto& foot = skeleton.bone(HumanoidBone::FootR);
    // The bones are used without a check, so look() must have built the skeleton before this
    // point.
    ai->handCollider = hitBox(*PersonBody::bone(*p, HumanoidBone::HandR), "HandHit", "HandEnemy",
                              hand.axis * (hand.length * 0.5f), 1);
    ai->legCollider = hitBox(*PersonBody::bone(*p, HumanoidBone::FootR), "LegHit", "LegEnemy",
                             foot.axis * (foot.length * 0.5f), 2);
    ai->isAttack = s.isAttack;
    ai->isAttacking = s.isAttacking;
    ai->isShoot = s.isShoot;
    ai->isPath = s.isPath;
    ai->OnAttack = s.OnAttack;
    ai->targetDistance = s.targetDistance;

    if (s.armed) {
        // The gun's hand is a separate object with its own manager, which holds just this one
        // weapon.
        GameObject* hand = GameObject::create("GunHand", &p->transform());
        PersonBody::holdInRightHand(*p, *hand, look.build);
        auto* manager = hand->addComponent<game::WeaponManager>();
        GameObject* gun = engine::instantiate(LoadoutTemplates::kStreetGun, vec3(0.0f), glm::quat(1, 0, 0, 0),
                                              &hand->transform());
        gun->transform().setLocalPosition(vec3(0.0f));
        gun->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
        manager->weapons.push_back({"Pistol", gun->getComponent<game::WeaponGeneric>(), {}, true});
    }

    auto* far = p->addComponent<game::DestroyFarObject>();
    far->human = true;
    far->myRoot = p;
    // Searches under the "Body" child only, so a gun's mesh in the hand is not taken for the body.
    far->myBody = shape->getComponentInChildren<engine::MeshRenderer>();
    return p;
}

GameObject* pathGunman() {
    GameObject* p = person(
        {StreetPeople::kPathGunman, PersonKind::PathGunman, true, true, false, true, false, 120.0f, true});
    auto* path = p->addComponent<packages::WaypointMover>();
    path->relative = true;
    // The corners of a 6 by 6 square; the list ends on a zero offset, so a full round closes on
    // itself.
    path->waypoints = {{6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 0.0f}};
    return p;
}

// The look function adds the visible part; the trigger is the same for both pickups. With its
// centre 0.5 up and a radius of 0.6 it reaches from 0.1 below the origin to 1.1 above it.
GameObject* pickup(const char* name, const char* tag, void (*look)(GameObject&)) {
    GameObject* o = GameObject::create(name);
    o->setTag(tag);
    auto* trigger = o->addComponent<engine::SphereCollider>();
    trigger->setIsTrigger(true);
    trigger->setRadius(0.6f);
    trigger->setCenter({0.0f, 0.5f, 0.0f});
    look(*o);
    // Left lying long enough to walk back for, then gone.
    engine::destroy(o, 60.0f);
    return o;
}

GameObject* blood() {
    GameObject* o = GameObject::create(StreetPeople::kBlood);
    for (int i = 0; i < 3; ++i) {
        GameObject* drop = GameObject::create("Drop", &o->transform());
        // The three drops step sideways and upwards: x is -0.05, 0 and 0.05 while y is 0, 0.03 and
        // 0.06.
        drop->transform().setLocalPosition(
            {0.05f * static_cast<float>(i - 1), 0.03f * static_cast<float>(i), 0.0f});
        drop->transform().setLocalScale(vec3(0.06f));
        show(*drop, engine::Mesh::box(), {0.6f, 0.02f, 0.02f, 1.0f});
    }
    // The removal is set at creation, so whoever spawns the splash need not clean it up.
    engine::destroy(o, 1.0f);
    return o;
}

// These registrations are built during static initialisation. The names they use are constexpr
// strings, so they do not depend on the order in which source files are initialised.
const engine::TemplateRegistration citizen(StreetPeople::kCitizen, [] {
    return person({StreetPeople::kCitizen, PersonKind::Citizen});
});
const engine::TemplateRegistration brawler(StreetPeople::kBrawler, [] {
    return person({StreetPeople::kBrawler, PersonKind::Brawler, true});
});
const engine::TemplateRegistration gunman(StreetPeople::kGunman, [] {
    return person({StreetPeople::kGunman, PersonKind::Gunman, true, true, true, false, false, 150.0f, true});
});
const engine::TemplateRegistration pathGunmanTemplate(StreetPeople::kPathGunman, pathGunman);
const engine::TemplateRegistration sentry(StreetPeople::kSentry, [] {
    return person({StreetPeople::kSentry, PersonKind::Sentry, true, true, false, false, true, 200.0f, true});
});
const engine::TemplateRegistration police(StreetPeople::kPolice, [] {
    // Only isAttack and armed differ from the defaults; the values between them are the defaults
    // written out.
    return person({StreetPeople::kPolice, PersonKind::Police, true, false, false, false, false, 1.0f, true});
});
const engine::TemplateRegistration terrorist(StreetPeople::kTerrorist, [] {
    GameObject* t = person(
        {StreetPeople::kTerrorist, PersonKind::Terrorist, true, true, true, false, false, 150.0f, true});
    t->addComponent<FixedName>()->objectName = StreetPeople::kTerrorist;
    return t;
});
const engine::TemplateRegistration money(StreetPeople::kMoneyPickup, [] {
    return pickup(StreetPeople::kMoneyPickup, "Money", PickupLooks::money);
});
const engine::TemplateRegistration bullets(StreetPeople::kBulletsPickup, [] {
    return pickup(StreetPeople::kBulletsPickup, "GunBullets", PickupLooks::bullets);
});
const engine::TemplateRegistration bloodTemplate(StreetPeople::kBlood, blood);

} // namespace

GameObject* StreetPeople::look(GameObject& person, const people::PersonLook& look) {
    GameObject* body = PersonBody::build(look, &person.transform(), "Body");
    PersonBody::animate(person, look, PersonBody::Controller::Street);
    auto* stride = person.addComponent<people::PersonStride>();
    // Fetched after build() and animate(), since person() adds no pose of its own before calling
    // here.
    stride->pose = person.getComponent<packages::HumanoidPose>();
    return body;
}

void StreetPeople::crowd(packages::TrafficManager& traffic, int maxHumans) {
    traffic.maxHumans = maxHumans;
    traffic.humanTemplates = {{kCitizen}, {kBrawler}, {kPolice}, {kGunman}};
    // Matched to humanTemplates by position, so both lists must change together. The weights add
    // up to 100: 80 citizens, 10 brawlers, 6 police and 4 gunmen. Path gunmen, sentries and
    // terrorists are not part of this mix.
    traffic.humanWeights = {80, 10, 6, 4};
}

} // namespace content
