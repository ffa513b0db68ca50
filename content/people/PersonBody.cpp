/*
 * Builds a person as a hierarchy of bone objects with coloured meshes, adds the animation
 * components and puts items in the right hand. Bones are made first, since each mesh hangs from
 * one. The skeleton is not kept but made afresh from the build wherever it is needed, so later
 * steps must get the same build as the body did. Bones are found again by name.
 */
#include "content/people/PersonBody.h"

#include "content/people/PeopleAnimation.h"
#include "content/people/PeopleClips.h"
#include "content/people/PersonMeshes.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "packages/character/HumanoidBonePose.h"
#include "packages/character/HumanoidPose.h"

#include <array>
#include <string_view>
#include <vector>

namespace content::people {
namespace {

using packages::HumanoidBone;
using packages::HumanoidSkeleton;

// The scale goes on this child and not on the bone, because a scaled bone would pass its scale
// down to the bones below it.
engine::MeshRenderer* part(engine::Transform& bone, const char* name, PersonPart kind, glm::vec3 scale,
                           glm::vec4 colour, glm::vec3 at = glm::vec3(0.0f)) {
    engine::GameObject* o = engine::GameObject::create(name, &bone);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale(scale);
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->mesh = PersonMeshes::shared().mesh(kind);
    r->colour = colour;
    return r;
}

} // namespace

engine::GameObject* PersonBody::build(const PersonLook& look, engine::Transform* parent, std::string name) {
    const HumanoidSkeleton s = HumanoidSkeleton::make(look.build);
    engine::GameObject* root =
        engine::GameObject::create(name.empty() ? PersonLook::kindName(look.kind) : std::move(name), parent);
    std::array<engine::Transform*, packages::kHumanoidBoneCount> bones{};
    // A parent must come before its children in the skeleton's list, since it is looked up among
    // the bones already made. A negative parent index hangs the bone on the root.
    for (int i = 0; i < packages::kHumanoidBoneCount; ++i) {
        const packages::HumanoidBoneSpec& b = s.bones[static_cast<std::size_t>(i)];
        engine::Transform* up = b.parent < 0 ? &root->transform() : bones[static_cast<std::size_t>(b.parent)];
        engine::GameObject* bone = engine::GameObject::create(b.name, up);
        bone->transform().setLocalPosition(b.restPosition);
        bones[static_cast<std::size_t>(i)] = &bone->transform();
    }
    auto bone = [&](HumanoidBone b) -> engine::Transform& { return *bones[static_cast<std::size_t>(b)]; };
    auto sized = [&](HumanoidBone b) {
        const auto& spec = s.bone(b);
        return glm::vec3(spec.radius, spec.length, spec.radius);
    };

    part(bone(HumanoidBone::Hips), "Mesh", PersonPart::Pelvis, sized(HumanoidBone::Hips), look.trousers);
    part(bone(HumanoidBone::Spine), "Mesh", PersonPart::Abdomen, sized(HumanoidBone::Spine), look.top);
    const auto& chest = s.bone(HumanoidBone::Chest);
    const float shoulderX = s.bone(HumanoidBone::UpperArmR).restPosition.x;
    // The chest mesh has the shoulder joint at x = 1, so its width comes from where the upper arm
    // starts, not from the chest radius.
    part(bone(HumanoidBone::Chest), "Mesh", PersonPart::Chest,
         {shoulderX, chest.length, chest.radius * 0.66f}, look.top);
    // The badge's sideways offset grows with the shoulders: 0.07 at a shoulder distance of 0.165,
    // about 0.076 at 0.18.
    if (look.badge)
        part(bone(HumanoidBone::Chest), "Badge", PersonPart::Badge, {0.035f, 0.04f, 0.012f},
             {0.95f, 0.78f, 0.25f, 1.0f},
             {-0.07f * shoulderX / 0.165f, chest.length * 0.62f, chest.radius * 0.7f});
    part(bone(HumanoidBone::Neck), "Mesh", PersonPart::Neck, sized(HumanoidBone::Neck),
         look.hair == HairStyle::Balaclava ? look.headwear : look.skin);
    const glm::vec3 headSize = sized(HumanoidBone::Head);
    part(bone(HumanoidBone::Head), "Mesh", PersonPart::Head, headSize, look.skin);
    // Hair and headgear are modelled in the head's units, so they take its scale unchanged. A cap
    // keeps short hair under it.
    switch (look.hair) {
    case HairStyle::Bald:
        break;
    case HairStyle::Short:
        part(bone(HumanoidBone::Head), "Hair", PersonPart::HairShort, headSize, look.hairColour);
        break;
    case HairStyle::Long:
        part(bone(HumanoidBone::Head), "Hair", PersonPart::HairLong, headSize, look.hairColour);
        break;
    case HairStyle::Cap:
        part(bone(HumanoidBone::Head), "Hair", PersonPart::HairShort, headSize, look.hairColour);
        part(bone(HumanoidBone::Head), "Cap", PersonPart::Cap, headSize, look.headwear);
        break;
    case HairStyle::Balaclava:
        part(bone(HumanoidBone::Head), "Hair", PersonPart::Balaclava, headSize, look.headwear);
        break;
    }

    // Sleeves are only a colour per arm segment: Short clothes the upper arm and leaves the lower
    // one bare.
    const glm::vec4 upperSleeve = look.sleeves == Sleeves::None ? look.skin : look.top;
    const glm::vec4 lowerSleeve = look.sleeves == Sleeves::Long ? look.top : look.skin;
    for (HumanoidBone ua : {HumanoidBone::UpperArmL, HumanoidBone::UpperArmR}) {
        // Counts on upper arm, lower arm and hand following each other in the bone order; the leg
        // loop below counts on the same for its three bones.
        const auto la = static_cast<HumanoidBone>(packages::boneIndex(ua) + 1);
        const auto hand = static_cast<HumanoidBone>(packages::boneIndex(ua) + 2);
        part(bone(ua), "Mesh", PersonPart::UpperArm, sized(ua), upperSleeve);
        part(bone(la), "Mesh", PersonPart::LowerArm, sized(la), lowerSleeve);
        part(bone(hand), "Mesh", PersonPart::Hand, sized(hand), look.hands);
    }
    for (HumanoidBone ul : {HumanoidBone::UpperLegL, HumanoidBone::UpperLegR}) {
        const auto ll = static_cast<HumanoidBone>(packages::boneIndex(ul) + 1);
        const auto foot = static_cast<HumanoidBone>(packages::boneIndex(ul) + 2);
        part(bone(ul), "Mesh", PersonPart::UpperLeg, sized(ul), look.trousers);
        part(bone(ll), "Mesh", PersonPart::LowerLeg, sized(ll), look.trousers);
        const auto& f = s.bone(foot);
        // The shoe lies along z, so length and height swap axes here. Its sole is at y = -1 in the
        // mesh, which becomes one ankle height below the foot bone.
        part(bone(foot), "Mesh", PersonPart::Shoe, {f.radius, s.ankleHeight, f.length}, look.shoes);
    }
    return root;
}

// Call it once per person: an Animator already there is reused, but a pose component is added on
// each call.
void PersonBody::animate(engine::GameObject& person, const PersonLook& look, Controller controller) {
    auto* animator = person.getComponent<engine::Animator>();
    if (!animator) animator = person.addComponent<engine::Animator>();
    const bool player = controller == Controller::Player;
    animator->setController(player ? PeopleAnimation::playerController()
                                   : PeopleAnimation::streetController());
    auto* pose = person.addComponent<packages::HumanoidPose>();
    pose->animator = animator;
    pose->setup(HumanoidSkeleton::make(look.build),
                player ? PeopleAnimation::playerMotions() : PeopleAnimation::streetMotions());
}

// Works without any scene object: it solves a bare skeleton in the first frame of the aiming clip
// and reads the hand's rotation from the result. The inverse of that rotation cancels the hand's
// turn, so the held item lines up with the person's own axes while aiming.
PersonBody::Grip PersonBody::rightHandGrip(const packages::HumanoidBuild& build) {
    const HumanoidSkeleton s = HumanoidSkeleton::make(build);
    packages::HumanoidBonePose aim;
    PeopleClips::shared().pistolAim->samplePhase(0.0f, aim);
    std::array<glm::mat4, packages::kHumanoidBoneCount> world{};
    s.solve(aim.rotation, aim.hipsOffset, world);
    const glm::quat hand =
        glm::normalize(glm::quat_cast(glm::mat3(world[packages::boneIndex(HumanoidBone::HandR)])));
    // Halfway down the hand, a little towards the palm, where the fingers close round the grip.
    const auto& h = s.bone(HumanoidBone::HandR);
    return {h.axis * (h.length * 0.45f), glm::normalize(glm::inverse(hand))};
}

// Searches depth first from the person itself and returns the first match, so nothing attached
// below may share a bone's name. Each call walks the hierarchy again.
engine::Transform* PersonBody::bone(engine::GameObject& person, HumanoidBone which) {
    const std::string_view name = HumanoidSkeleton::name(packages::boneIndex(which));
    std::vector<engine::Transform*> stack{&person.transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject().name() == name) return t;
        for (engine::Transform* c : t->children())
            stack.push_back(c);
    }
    return nullptr;
}

bool PersonBody::holdInRightHand(engine::GameObject& person, engine::GameObject& item,
                                 const packages::HumanoidBuild& build) {
    engine::Transform* hand = bone(person, HumanoidBone::HandR);
    if (!hand) return false;
    const Grip grip = rightHandGrip(build);
    // Parent first: the grip is in the hand's space, so the local position and rotation only mean
    // something under it.
    item.transform().setParent(hand, false);
    item.transform().setLocalPosition(grip.position);
    item.transform().setLocalRotation(grip.rotation);
    return true;
}

// Position and yaw are relative to `parent` when there is one. Yaw 0 faces +z and 90 faces +x.
engine::GameObject* PersonBody::spawn(const PersonLook& look, Controller controller, glm::vec3 position,
                                      float yawDegrees, engine::Transform* parent) {
    engine::GameObject* person = build(look, parent);
    person->transform().setLocalPosition(position);
    person->transform().setLocalRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    animate(*person, look, controller);
    return person;
}

} // namespace content::people
