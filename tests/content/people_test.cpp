// People on the real engine, headless: the skeleton every part of the game builds on, bodies that share
// their meshes so a crowd batches, looks drawn from seeds, and the pose player following the Animator.
#include "content/people/PeopleAnimation.h"
#include "content/people/PeopleClips.h"
#include "content/people/PersonBody.h"
#include "content/people/PersonLook.h"
#include "content/people/PersonMeshes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameStats.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "packages/character/HumanoidPose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace {

using namespace content::people;
using packages::HumanoidBone;
using packages::HumanoidPose;
using packages::HumanoidSkeleton;
// Drives the people code through whole engine frames without a window, and checks the skeleton and
// clips by plain matrix arithmetic where no engine is needed. The scene tests build or spawn a
// person, set Animator parameters, run fixed steps of a sixtieth of a second, then read bone
// transforms, state names or render counts. The order matters: a parameter set on the Animator
// shows in the bones only after frames have run. Bones are looked up by name, so the names in the
// skeleton table are relied on throughout. Every time given in frames counts on this step, so 30
// frames are half a second.
constexpr float kFrame = 1.0f / 60.0f;

engine::Transform* bone(engine::GameObject& person, const std::string& name) {
    // Depth-first search with an explicit stack that starts at the person's own object, so the
    // root is matched too if it bears the name. Of several matches the first one popped wins, and
    // later children are popped before earlier ones.
    std::vector<engine::Transform*> open{&person.transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().name() == name) return t;
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    // Most callers use the result without a check, so a renamed bone crashes those tests; the
    // contract test is the one that reports it by name.
    return nullptr;
}

// The lowest point of a foot's sole in the world: its heel or its toe.
float sole(const HumanoidSkeleton& s, engine::Transform& foot) {
    // The left foot's length serves for both feet, which holds as long as the skeleton is
    // symmetrical.
    const float l = s.bone(HumanoidBone::FootL).length;
    // The foot's length runs along its local z. With a length of 0.2 the heel is taken 0.06 behind
    // the ankle and the toe 0.2 ahead, both dropped by the ankle's height; the lower of the two
    // counts, so a foot rolling onto its toe still measures as touching.
    return std::min(foot.transformPoint({0, -s.ankleHeight, -0.3f * l}).y,
                    foot.transformPoint({0, -s.ankleHeight, l}).y);
}

// Degrees between a leg's thigh and straight down, positive when it reaches forward.
float thighAngle(engine::GameObject& person, const char* thigh) {
    // The thigh's own downward axis turned into world space. Forward is read as world +z, so the
    // angle is only meaningful for a person who has not been turned.
    const glm::vec3 d = bone(person, thigh)->transformDirection({0, -1, 0});
    // A direction of (0, -0.866, 0.5) gives acos(0.866), about 30 degrees, positive because z is.
    // The clamp keeps rounding just past 1 from making acos return NaN, which would slip through
    // the later min and max.
    return glm::degrees(std::acos(std::clamp(-d.y, -1.0f, 1.0f))) * (d.z > 0 ? 1.0f : -1.0f);
}

// Shared scene for the tests that need live people: a headless renderer and one tagged camera at z
// = 12 looking back at the origin, where the tests put their people. Each test gets a new fixture,
// so no person or parameter carries over from one to the next.
struct PeopleTest : ::testing::Test {
    engine::Engine engine;
    PeopleTest() {
        engine::RenderService::installHeadless(engine, 640, 360);
        engine::GameObject* cam = engine::GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>();
        cam->transform().setPosition({0, 1.5f, 12});
        cam->transform().lookAt({0, 1, 0});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(kFrame);
    }
};

TEST_F(PeopleTest, TheSkeletonHasEveryBoneOfTheContractInItsPlace) {
    // Pairs of bone and parent, checked both in the skeleton's table and in the object tree built
    // from it. A bone renamed or moved in just one of them fails here.
    const std::pair<const char*, const char*> contract[] = {
        {"Hips", ""},
        {"Spine", "Hips"},
        {"Chest", "Spine"},
        {"Neck", "Chest"},
        {"Head", "Neck"},
        {"UpperArm.L", "Chest"},
        {"LowerArm.L", "UpperArm.L"},
        {"Hand.L", "LowerArm.L"},
        {"UpperArm.R", "Chest"},
        {"LowerArm.R", "UpperArm.R"},
        {"Hand.R", "LowerArm.R"},
        {"UpperLeg.L", "Hips"},
        {"LowerLeg.L", "UpperLeg.L"},
        {"Foot.L", "LowerLeg.L"},
        {"UpperLeg.R", "Hips"},
        {"LowerLeg.R", "UpperLeg.R"},
        {"Foot.R", "LowerLeg.R"},
    };
    for (float height : {1.6f, 1.75f, 1.9f}) {
        SCOPED_TRACE(height);
        PersonLook look = PersonLook::make(PersonKind::Citizen, 7);
        // The height is overwritten before the body is built, and the skeleton below is made from
        // the same build, so its lengths and the body's transforms describe the same person.
        look.build.height = height;
        engine::GameObject* person = PersonBody::build(look);
        const HumanoidSkeleton s = HumanoidSkeleton::make(look.build);
        for (const auto& [name, parent] : contract) {
            engine::Transform* b = bone(*person, name);
            // ASSERT leaves the whole test here, since the checks below dereference the bone; the
            // same goes for the index, which must not be negative before it is used on the bones
            // array.
            ASSERT_NE(b, nullptr) << name;
            const int i = HumanoidSkeleton::find(name);
            ASSERT_GE(i, 0) << name;
            EXPECT_EQ(std::string(HumanoidSkeleton::name(HumanoidSkeleton::parent(i))), parent) << name;
            // An entry with no parent bone expects the person's own object instead, so the hips
            // must hang directly under the root with nothing between.
            EXPECT_EQ(b->parent()->gameObject().name(), *parent ? parent : person->name()) << name;
            EXPECT_GT(s.bones[static_cast<std::size_t>(i)].length, 0.0f) << name;
            EXPECT_GT(s.bones[static_cast<std::size_t>(i)].radius, 0.0f) << name;
        }
        // Standing at rest: soles on the ground, the crown at the person's height, the left on -x.
        const auto& head = s.bone(HumanoidBone::Head);
        // The head's axis times its length is the crown in the head bone's local space;
        // transformPoint carries it through the whole chain, so an error in any bone from the hips
        // up shows in this one height.
        EXPECT_NEAR(bone(*person, "Head")->transformPoint(head.axis * head.length).y, height, 0.02f);
        EXPECT_NEAR(sole(s, *bone(*person, "Foot.L")), 0.0f, 0.005f);
        EXPECT_NEAR(sole(s, *bone(*person, "Foot.R")), 0.0f, 0.005f);
        EXPECT_LT(bone(*person, "Hand.L")->position().x, 0.0f);
        EXPECT_GT(bone(*person, "Hand.R")->position().x, 0.0f);
    }
}

TEST_F(PeopleTest, ACrowdOfOneKindSharesItsMeshesAndDrawsInAFewBatches) {
    // Twenty people in four rows of five, 1.2 apart and centred on x = 0. Person 7, for example,
    // stands at x = 2 * 1.2 - 2.4 = 0 and z = -1.
    std::vector<engine::GameObject*> crowd;
    for (int i = 0; i < 20; ++i)
        crowd.push_back(
            PersonBody::spawn(PersonLook::make(PersonKind::Citizen, static_cast<std::uint32_t>(i)),
                              PersonBody::Controller::Street,
                              {static_cast<float>(i % 5) * 1.2f - 2.4f, 0, -static_cast<float>(i / 5)}));
    frames(2);
    std::set<const engine::Mesh*> meshes;
    std::map<std::string, std::set<const engine::Mesh*>> perPart;
    std::size_t renderers = 0;
    for (engine::GameObject* p : crowd)
        for (engine::MeshRenderer* r : p->getComponentsInChildren<engine::MeshRenderer>()) {
            // Meshes are compared by address, so two equal copies would count as two. That is the
            // point, as sharing one mesh object is what is being checked.
            meshes.insert(r->mesh.get());
            // The key joins the parent's name to the part's, as in "Head/Hair", so that parts with
            // the same name on different bones are kept apart.
            perPart[r->gameObject().transform().parent()->gameObject().name() + "/" + r->gameObject().name()]
                .insert(r->mesh.get());
            ++renderers;
        }
    // At least 17 drawn parts a person, 340 in all, which keeps the sharing checks from passing on
    // a crowd that has lost its parts.
    EXPECT_GE(renderers, 20u * 17u);
    // Hair differs between people, every other part is the one mesh for all twenty.
    for (const auto& [part, kinds] : perPart)
        if (part != "Head/Hair") {
            EXPECT_EQ(kinds.size(), 1u) << part;
        }
    EXPECT_LE(meshes.size(), static_cast<std::size_t>(kPersonPartCount));
    // The camera's pass: one batch per mesh kind (and one for nothing else in this scene).
    EXPECT_GT(engine::FrameStats::instances, 300);
    // The limit is the number of distinct meshes found above, not of people, so colours that
    // differ from person to person must not split a batch.
    EXPECT_LE(engine::FrameStats::batches, static_cast<int>(meshes.size()));
}

TEST(PeopleLook, TheSameSeedMakesTheSamePersonAndSeedsMakeACrowd) {
    for (int k = 0; k < kPersonKindCount; ++k) {
        const auto kind = static_cast<PersonKind>(k);
        EXPECT_EQ(PersonLook::make(kind, 42), PersonLook::make(kind, 42)) << PersonLook::kindName(kind);
    }
    // Colours are stored as tuples because a set needs an ordering, which glm vectors do not
    // provide.
    std::set<std::tuple<float, float, float>> tops;
    std::set<int> hair;
    for (std::uint32_t seed = 0; seed < 24; ++seed) {
        const PersonLook p = PersonLook::make(PersonKind::Citizen, seed);
        tops.insert({p.top.r, p.top.g, p.top.b});
        hair.insert(static_cast<int>(p.hair));
        EXPECT_GE(p.build.height, 1.6f);
        EXPECT_LE(p.build.height, 1.9f);
    }
    // Of 24 seeds up to four may repeat a top colour already seen; a seed that was ignored would
    // leave just one.
    EXPECT_GE(tops.size(), 20u);
    EXPECT_GE(hair.size(), 3u);
    EXPECT_EQ(PersonLook::make(PersonKind::Police, 1).hair, HairStyle::Cap);
    EXPECT_TRUE(PersonLook::make(PersonKind::Police, 1).badge);
    EXPECT_EQ(PersonLook::make(PersonKind::Terrorist, 1).hair, HairStyle::Balaclava);
    EXPECT_EQ(PersonLook::make(PersonKind::Brawler, 1).sleeves, Sleeves::None);
    EXPECT_GT(PersonLook::make(PersonKind::Brawler, 1).build.build,
              PersonLook::make(PersonKind::Citizen, 1).build.build);
}

// Over a whole walk and run cycle the feet take turns, the lowest always on the ground, the swing leg's
// knee folding to clear it.
TEST(PeopleClipsTest, GaitsPlantOneFootAfterTheOtherOnTheGround) {
    const HumanoidSkeleton s = HumanoidSkeleton::make();
    // solve fills this with one matrix for each bone, indexed by boneIndex. It is overwritten for
    // every sample, so nothing in it may be kept from one phase to the next.
    std::array<glm::mat4, packages::kHumanoidBoneCount> world;
    for (const packages::HumanoidClipPtr& clip : {PeopleClips::shared().walk, PeopleClips::shared().run}) {
        SCOPED_TRACE(clip->name());
        // The lower limit depends on the clip: above 1.0 for the walk and above 2.5 for the run,
        // told apart by comparing the shared pointers.
        EXPECT_GT(clip->strideSpeed(), clip == PeopleClips::shared().walk ? 1.0f : 2.5f);
        int leftLowest = 0, rightLowest = 0;
        float maxKnee = 0.0f;
        // Forty even phases from 0 to 0.975. Phase 1 is left out because in a repeating gait it is
        // the start again and would be counted twice.
        for (int i = 0; i < 40; ++i) {
            packages::HumanoidBonePose pose;
            clip->samplePhase(static_cast<float>(i) / 40.0f, pose);
            s.solve(pose.rotation, pose.hipsOffset, world);
            float soles[2];
            for (int side = 0; side < 2; ++side) {
                const glm::mat4& f = world[static_cast<std::size_t>(
                    packages::boneIndex(side == 0 ? HumanoidBone::FootL : HumanoidBone::FootR))];
                const float l = s.bone(HumanoidBone::FootL).length;
                // The 1 in the fourth component makes the matrix apply its translation as well as
                // its rotation; with 0 the sole would be measured from the origin and not from the
                // foot.
                soles[side] = std::min(glm::vec3(f * glm::vec4(0, -s.ankleHeight, -0.3f * l, 1)).y,
                                       glm::vec3(f * glm::vec4(0, -s.ankleHeight, l, 1)).y);
            }
            // The lower sole has to be near zero in both directions, so the check catches a body
            // that floats as well as one that sinks.
            EXPECT_NEAR(std::min(soles[0], soles[1]), 0.0f, 0.02f) << "phase " << i;
            (soles[0] < soles[1] ? leftLowest : rightLowest)++;
            const glm::quat knee =
                pose.rotation[static_cast<std::size_t>(packages::boneIndex(HumanoidBone::LowerLegL))];
            // glm::angle returns the whole turn of the quaternion in radians, whatever its axis: a
            // w of 0.924 is half an angle of 22.5 degrees, so 45 in all. Only the left knee is
            // followed, since one leg goes through its full swing in a cycle.
            maxKnee = std::max(maxKnee, glm::degrees(glm::angle(knee)));
        }
        // Each foot must be the lower one in at least 11 of the 40 samples, so a limp that leaves
        // the weight mostly on one leg fails. A tie is counted for the right.
        EXPECT_GT(leftLowest, 10);
        EXPECT_GT(rightLowest, 10);
        EXPECT_GT(maxKnee, 45.0f);
    }
}

// No clip, at any moment, puts a part of the body (its bones' ends, less their thickness) through the floor.
TEST(PeopleClipsTest, NoClipPutsTheBodyThroughTheFloor) {
    const PeopleClips& c = PeopleClips::shared();
    const HumanoidSkeleton s = HumanoidSkeleton::make();
    std::array<glm::mat4, packages::kHumanoidBoneCount> world;
    for (const packages::HumanoidClipPtr& clip :
         {c.idle, c.walk, c.run, c.crouchIdle, c.crouchWalk, c.jump, c.fall, c.punch, c.kick, c.knife,
          c.fistsUp, c.pistolAim, c.pistolFire, c.rifleAim, c.rifleFire, c.hit, c.death}) {
        // Starts higher than any part of a standing body, so the first sample replaces it.
        float lowest = 10.0f;
        // Here the last phase, 1.0, is sampled too, because a clip such as the death ends in a
        // pose of its own that no earlier sample shows.
        for (int i = 0; i <= 50; ++i) {
            packages::HumanoidBonePose pose;
            clip->samplePhase(static_cast<float>(i) / 50.0f, pose);
            s.solve(pose.rotation, pose.hipsOffset, world);
            for (std::size_t b = 0; b < world.size(); ++b) {
                const auto& spec = s.bones[b];
                const bool foot = b == static_cast<std::size_t>(packages::boneIndex(HumanoidBone::FootL)) ||
                                  b == static_cast<std::size_t>(packages::boneIndex(HumanoidBone::FootR));
                if (foot) {
                    // The sole, heel to toe, is the ankle's height under the foot's axis.
                    for (float along : {-0.3f * spec.length, spec.length})
                        lowest =
                            std::min(lowest, glm::vec3(world[b] * glm::vec4(0, -s.ankleHeight, along, 1)).y);
                } else {
                    const glm::vec3 end = glm::vec3(world[b] * glm::vec4(spec.axis * spec.length, 1.0f));
                    // Column 3 of the matrix is the bone's joint. Both ends are lowered by the
                    // radius, treating the bone as a capsule: a joint at 0.50 with radius 0.06
                    // reaches down to 0.44.
                    lowest = std::min({lowest, world[b][3].y - spec.radius, end.y - spec.radius});
                }
            }
        }
        EXPECT_GT(lowest, -0.03f) << clip->name();
        // The upper limit catches a clip that hovers. Since lowest covers the whole clip, one
        // moment near the floor is enough, even for the jump and the fall. The four aiming and
        // firing clips get the looser limit of 1.0.
        EXPECT_LT(lowest,
                  clip == c.pistolAim || clip == c.pistolFire || clip == c.rifleAim || clip == c.rifleFire
                      ? 1.0f
                      : 0.03f)
            << clip->name() << " stands on the ground";
    }
}

// Carried at the stride's speed, the foot on the ground stays where it was put.
TEST_F(PeopleTest, AtTheStrideSpeedThePlantedFootDoesNotSlide) {
    const PersonLook look = PersonLook::make(PersonKind::Citizen, 5);
    engine::GameObject* person = PersonBody::spawn(look, PersonBody::Controller::Street, {0, 0, 0});
    auto* pose = person->getComponent<HumanoidPose>();
    person->getComponent<engine::Animator>()->setFloat("Forward", PeopleAnimation::kWalkForward);
    // The speed is asked of this person's pose player and not written as a constant, so the test
    // follows the clip and the body if either changes.
    const float speed = pose->strideSpeed("walk");
    ASSERT_GT(speed, 0.8f);
    // The pose player is told the same speed the loop below moves the person at; if the two
    // differed, the feet would slide whatever the clip did.
    pose->groundSpeed = speed;
    const HumanoidSkeleton s = HumanoidSkeleton::make(look.build);
    engine::Transform* feet[2] = {bone(*person, "Foot.L"), bone(*person, "Foot.R")};
    float plantedZ[2] = {0, 0};
    bool planted[2] = {false, false};
    float worstSlip = 0.0f;
    int plants = 0;
    for (int i = 0; i < 180; ++i) {
        // The person is moved before the frame runs, so the foot positions read afterwards combine
        // this step's place with this step's pose.
        person->transform().setPosition(person->transform().position() + glm::vec3(0, 0, speed * kFrame));
        frames(1);
        // The foot that carries the weight is the lower one, on the ground.
        const float soles[2] = {sole(s, *feet[0]), sole(s, *feet[1])};
        for (int side = 0; side < 2; ++side) {
            // Being near the ground is not enough: the foot must also be no higher than the other,
            // so a swinging foot that skims the floor is not taken for the planted one.
            const bool down = soles[side] < 0.01f && soles[side] <= soles[1 - side];
            const float z = feet[side]->position().z;
            // On the first frame of a contact the foot's place is remembered and the step counted;
            // the comma puts both under the one if.
            if (down && !planted[side]) plantedZ[side] = z, ++plants;
            // Slip is measured from where the foot landed and not from the previous frame, so a
            // slow drift adds up: 0.004 a frame over 15 frames is 0.06 and fails.
            if (down) worstSlip = std::max(worstSlip, std::abs(z - plantedZ[side]));
            planted[side] = down;
        }
    }
    EXPECT_GE(plants, 4) << "two steps of each foot in three seconds";
    EXPECT_LT(worstSlip, 0.05f);
}

// "Forward" at 0 stands the legs still; at 1 they swing.
TEST_F(PeopleTest, ThePosePlayerFollowsTheAnimatorsForward) {
    engine::GameObject* person = PersonBody::spawn(PersonLook::make(PersonKind::Citizen, 2),
                                                   PersonBody::Controller::Street, {0, 0, 0});
    auto* animator = person->getComponent<engine::Animator>();
    // Sets the blend value, gives the pose half a second to settle so that the old gait does not
    // widen the result, then returns the least and greatest angle of the left thigh over the next
    // second.
    auto swing = [&](float forward) {
        animator->setFloat("Forward", forward);
        frames(30);
        // The limits start the wrong way round, beyond any angle thighAngle can give, so the first
        // sample sets both.
        float lo = 180.0f, hi = -180.0f;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            const float a = thighAngle(*person, "UpperLeg.L");
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        return std::pair{lo, hi};
    };
    const auto [standLo, standHi] = swing(0.0f);
    EXPECT_LT(std::abs(standLo), 10.0f);
    EXPECT_LT(std::abs(standHi), 10.0f);
    EXPECT_EQ(person->getComponent<HumanoidPose>()->clipName(), "idle");
    const auto [runLo, runHi] = swing(1.0f);
    // The test is on the width of the swing, not on its ends, so a run that leans the legs forward
    // or back still passes.
    EXPECT_GT(runHi - runLo, 50.0f);
    EXPECT_EQ(person->getComponent<HumanoidPose>()->clipName(), "run");
}

// Halfway into crouching the hips are halfway down; done, they are down.
TEST_F(PeopleTest, ATransitionBlendsThePoses) {
    engine::GameObject* player =
        PersonBody::spawn(PersonLook::make(PersonKind::Player, 0), PersonBody::Controller::Player, {0, 0, 0});
    auto* animator = player->getComponent<engine::Animator>();
    auto* pose = player->getComponent<HumanoidPose>();
    ASSERT_TRUE(animator->getCurrentStateInfo(0).isName("Grounded"));
    // Lets the idle pose reach the bones before the standing height is read as the baseline.
    frames(5);
    const float standing = bone(*player, "Hips")->position().y;
    animator->setBool("Crouch", true);
    frames(6); // 0.1 s of the 0.2 s blend
    ASSERT_TRUE(animator->isInTransition(0));
    // One frame is a twelfth of the blend, about 0.083, so the tolerance of 0.1 allows for the
    // transition starting a frame sooner or later.
    EXPECT_NEAR(pose->transitionProgress(), 0.5f, 0.1f);
    const float halfway = bone(*player, "Hips")->position().y;
    frames(30);
    const float crouched = bone(*player, "Hips")->position().y;
    EXPECT_LT(crouched, standing - 0.25f);
    // The tolerance grows with the drop. With hips at 0.9 standing and 0.5 crouched, the midpoint
    // is 0.7 and the height may be off by 0.08, which rules out a snap to either end.
    EXPECT_NEAR(halfway, (standing + crouched) * 0.5f, (standing - crouched) * 0.2f);
}

// With the pistol in hand the arms layer raises the right arm to the aim while the legs keep walking.
TEST_F(PeopleTest, TheArmsLayerHoldsThePistolOverTheWalk) {
    engine::GameObject* player =
        PersonBody::spawn(PersonLook::make(PersonKind::Player, 0), PersonBody::Controller::Player, {0, 0, 0});
    auto* animator = player->getComponent<engine::Animator>();
    animator->setFloat("Forward", PeopleAnimation::kWalkForward);
    animator->setInteger("Guntype", 2);
    // The weights of both upper layers are set by hand here, as the test has no game code running
    // to raise them.
    animator->setLayerWeight(1, 1.0f);
    animator->setLayerWeight(2, 1.0f);
    frames(30);
    ASSERT_TRUE(animator->getCurrentStateInfo(1).isName("HoldPistol"));
    float lo = 180.0f, hi = -180.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const float a = thighAngle(*player, "UpperLeg.R");
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        const glm::vec3 shoulder = bone(*player, "UpperArm.R")->position(),
                        hand = bone(*player, "Hand.R")->position();
        // Checked on every frame of the second, not once, so an arm that still swings with the
        // walk beneath it fails.
        EXPECT_NEAR(hand.y, shoulder.y, 0.12f) << "the arm held out level, frame " << i;
        EXPECT_GT(hand.z - shoulder.z, 0.4f) << "frame " << i;
    }
    // Shows that the upper layers have left the legs alone: the right thigh must still swing
    // through more than 30 degrees.
    EXPECT_GT(hi - lo, 30.0f);
}

// In the air "JumpLeg" picks the knee that tucks up; on the ground "Turn" leans the body and turns the head.
TEST_F(PeopleTest, JumpLegPicksTheTuckedKneeAndTurnLeansIntoTheTurn) {
    engine::GameObject* player =
        PersonBody::spawn(PersonLook::make(PersonKind::Player, 0), PersonBody::Controller::Player, {0, 0, 0});
    auto* a = player->getComponent<engine::Animator>();
    a->setBool("OnGround", false);
    a->setFloat("Jump", 3.0f);
    // The person stays in the air between the two passes, so the second shows that a change of
    // JumpLeg is followed within the same state.
    for (float leg : {1.0f, -1.0f}) {
        a->setFloat("JumpLeg", leg);
        frames(20);
        ASSERT_TRUE(a->getCurrentStateInfo(0).isName("Airborne"));
        const float left = thighAngle(*player, "UpperLeg.L"), right = thighAngle(*player, "UpperLeg.R");
        if (leg > 0)
            EXPECT_GT(left, right + 30.0f) << "the left knee up";
        else
            EXPECT_GT(right, left + 30.0f) << "the right knee up";
    }
    a->setBool("OnGround", true);
    frames(20);
    // Read after landing and before Turn is set, so any sideways look the idle pose already has is
    // not taken for the turn.
    const float ahead = bone(*player, "Head")->forward().x;
    a->setFloat("Turn", 1.0f);
    frames(2);
    // The forward vector has length 1, so from straight ahead a sideways part of 0.2 means a turn
    // of about 11.5 degrees, reached within two frames.
    EXPECT_GT(bone(*player, "Head")->forward().x, ahead + 0.2f) << "the head looks right, into the turn";
    EXPECT_GT(bone(*player, "Neck")->position().x, bone(*player, "Hips")->position().x + 0.01f);
}

// The machines the game drives: the player's keeps what the loadout needs, the street people's what their
// fights need.
TEST_F(PeopleTest, TheControllersCarryTheGamesParametersAndStates) {
    engine::GameObject* player =
        PersonBody::spawn(PersonLook::make(PersonKind::Player, 0), PersonBody::Controller::Player, {0, 0, 0});
    auto* a = player->getComponent<engine::Animator>();
    for (const char* p : {"Forward", "Turn", "Crouch", "OnGround", "Jump", "JumpLeg", "Walk", "Attack",
                          "Punch", "Kick", "Knife", "Weapon", "Guntype"})
        EXPECT_TRUE(a->hasParameter(p)) << p;
    EXPECT_EQ(a->layerCount(), 3);
    EXPECT_EQ(a->getLayerName(1), "Arms");
    EXPECT_EQ(a->getLayerName(2), "Aim");
    a->setBool("Punch", true);
    frames(3);
    // Three frames are 0.05 s, when the blend may still be running, so the punch counts as either
    // the current state or the next.
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Punch") || a->getNextStateInfo(0).isName("Punch"));
    // Cleared before waiting, so the punch can play out and the machine can settle in Grounded
    // without being asked for another blow.
    a->setBool("Punch", false);
    frames(60);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Grounded"));
    a->setBool("OnGround", false);
    frames(20);
    EXPECT_TRUE(a->getCurrentStateInfo(0).isName("Airborne"));

    engine::GameObject* street = PersonBody::spawn(PersonLook::make(PersonKind::Brawler, 0),
                                                   PersonBody::Controller::Street, {2, 0, 0});
    auto* s = street->getComponent<engine::Animator>();
    for (const char* p : {"Forward", "Idle", "Action", "Attack"})
        EXPECT_TRUE(s->hasParameter(p)) << p;
    // The expected state for each Action value. Every entry is followed by a return to 1, so each
    // blow starts from the guard and not from the tail of the one before.
    const std::pair<int, const char*> fight[] = {{1, "Fight"}, {2, "Punch"}, {3, "Kick"}, {0, "Locomotion"}};
    for (const auto& [action, state] : fight) {
        s->setInteger("Action", action);
        frames(20);
        EXPECT_TRUE(s->getCurrentStateInfo(0).isName(state))
            << action << " " << s->getCurrentStateInfo(0).name;
        s->setInteger("Action", 1);
        frames(60); // the blow done, back on guard
    }
    s->setBool("Idle", true);
    frames(20);
    EXPECT_TRUE(s->getCurrentStateInfo(1).isName("Aim"));
    s->setBool("Dead", true);
    // A hundred frames, about 1.7 seconds, leave time for the fall to finish before the hips are
    // measured.
    frames(100);
    EXPECT_TRUE(s->getCurrentStateInfo(0).isName("Death"));
    // Dead on the ground: the hips low, nothing below the floor.
    EXPECT_LT(bone(*street, "Hips")->position().y, 0.4f);
    // This looks at the origin of each part's transform, not at its mesh, hence the small
    // allowance below zero.
    for (engine::MeshRenderer* r : street->getComponentsInChildren<engine::MeshRenderer>())
        EXPECT_GT(r->transform().position().y, -0.05f) << r->transform().parent()->gameObject().name();
}

} // namespace

namespace {

// The gallery: one of every kind in its row, twenty-odd people in all, drawn as one batch per shared
// part mesh and one for the ground, whatever their kinds and colours.
TEST(PeopleGallery, EveryKindStandsInTheRowAndTheWholeCrowdIsAFewBatches) {
    engine::Engine engine;
    engine::RenderService::installHeadless(engine, 1280, 720);
    engine.loadSceneNow("People");
    engine.frame(kFrame);
    engine.frame(kFrame);
    for (int k = 0; k < kPersonKindCount; ++k) {
        const char* name = PersonLook::kindName(static_cast<PersonKind>(k));
        // People are found by the name of their kind, so the scene has to give one object exactly
        // the name kindName returns.
        engine::GameObject* person = engine::GameObject::find(name);
        ASSERT_NE(person, nullptr) << name;
        EXPECT_NE(person->getComponent<HumanoidPose>(), nullptr) << name;
    }
    const auto poses = engine.findObjectsOfType<HumanoidPose>();
    EXPECT_GE(poses.size(), 19u);
    // The count scales with the people found, at 17 parts each: 19 people need at least 323
    // instances. A person culled or left undrawn would pull the total down.
    EXPECT_GE(engine::FrameStats::instances, static_cast<int>(poses.size()) * 17);
    EXPECT_LE(engine::FrameStats::batches, kPersonPartCount + 1);
}

} // namespace
