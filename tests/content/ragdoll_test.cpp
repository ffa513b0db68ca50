/*
 * Drops ragdolled people onto a flat ground and measures what their bodies, joints and bones do. A
 * test makes an engine, builds a person, calls enable() with a starting velocity and then runs
 * frames of one fixed step each. The bodies do not exist before the first enable(), so the helpers
 * that read bodies or joints may be called only after it, while the rest pose of the bones has to
 * be taken before. The helpers give the worst value over the parts at one moment, and the fall
 * test gathers these over time and holds them against limits.
 */
#include "content/gallery/RagdollDummy.h"
#include "content/people/PersonBody.h"
#include "content/people/PersonLook.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "packages/character/Ragdoll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <iostream>

using content::people::PersonBody;
using content::people::PersonKind;
using content::people::PersonLook;
using engine::GameObject;
using engine::Rigidbody;
using packages::Ragdoll;

namespace {

// Frame counts below are times in disguise: 50 frames are one second, 250 are five.
constexpr float kStep = 0.02f; // one fixed step per frame

// The box is 1 m thick and centred half a metre down, so its top lies at y = 0. The height checks
// in the tests take that as ground level.
GameObject* ground() {
    auto* g = GameObject::create("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<engine::BoxCollider>()->setSize({40, 1, 40});
    return g;
}

// The lowest point of every solid volume of the ragdoll's bodies.
float lowestPoint(const Ragdoll& r) {
    // Starts far above anything measured, so the first point replaces it. Each part's body is used
    // without a check and must exist.
    float low = 1e9f;
    for (int p = 0; p < Ragdoll::kPartCount; ++p) {
        const Rigidbody* body = r.body(static_cast<Ragdoll::Part>(p));
        const engine::Transform& t = body->transform();
        for (auto* box : body->gameObject().getComponents<engine::BoxCollider>()) {
            const glm::vec3 h = box->size() * 0.5f;
            // The three bits of the number pick the sign on each axis: corner 5, binary 101, is
            // +x, -y, +z. Eight numbers give the eight corners, and whichever way the box is
            // turned its lowest point is one of them.
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 c(corner & 1 ? h.x : -h.x, corner & 2 ? h.y : -h.y, corner & 4 ? h.z : -h.z);
                low = std::min(low, t.transformPoint(box->center() + c).y);
            }
        }
        for (auto* cap : body->gameObject().getComponents<engine::CapsuleCollider>()) {
            // Distance from the middle to the centre of either rounded end: a height of 1.0 and a
            // radius of 0.2 give 0.3. However the capsule is tilted, its lowest point is a radius
            // below the lower of these two centres.
            const float half = cap->height() * 0.5f - cap->radius();
            for (float end : {-half, half})
                low = std::min(low, t.transformPoint(cap->center() + glm::vec3(0, end, 0)).y - cap->radius());
        }
    }
    return low;
}

// How far each joint's two sides have come apart, at worst.
float widestJointGap(const Ragdoll& r) {
    float gap = 0;
    // Part 0 is the root and has no parent to be joined to, so the joints begin at part 1.
    for (int p = 1; p < Ragdoll::kPartCount; ++p) {
        const engine::Joint* j = r.joint(static_cast<Ragdoll::Part>(p));
        // Each anchor is given in its own body's space. Brought into world space the two coincide
        // while the joint holds, and the distance between them is how far it has been pulled
        // apart.
        const glm::vec3 mine = j->transform().transformPoint(j->anchor());
        const glm::vec3 theirs = j->connectedBody()->transform().transformPoint(j->connectedAnchor());
        gap = std::max(gap, glm::distance(mine, theirs));
    }
    return gap;
}

// How far any bone has moved from where its parent bone holds it at rest.
float widestBoneGap(const Ragdoll& r, const std::array<glm::vec3, Ragdoll::kPartCount>& restLocal) {
    // Turning a bone leaves its position under its parent as it was, so any difference from rest
    // is stretch. The root is left out because it travels with the fall.
    float gap = 0;
    for (int p = 1; p < Ragdoll::kPartCount; ++p)
        gap = std::max(gap, glm::distance(r.bone(static_cast<Ragdoll::Part>(p))->localPosition(),
                                          restLocal[static_cast<std::size_t>(p)]));
    return gap;
}

// Take this before enable(), while the bones still stand as they were built. The index is the part
// number, as widestBoneGap() expects.
std::array<glm::vec3, Ragdoll::kPartCount> restLocals(const Ragdoll& r) {
    std::array<glm::vec3, Ragdoll::kPartCount> out{};
    for (int p = 0; p < Ragdoll::kPartCount; ++p)
        out[static_cast<std::size_t>(p)] = r.bone(static_cast<Ragdoll::Part>(p))->localPosition();
    return out;
}

struct Fastest {
    float linear = 0, angular = 0;
};

// The two maxima are found independently and may come from different parts.
Fastest fastest(const Ragdoll& r) {
    Fastest f;
    for (int p = 0; p < Ragdoll::kPartCount; ++p) {
        const Rigidbody* b = r.body(static_cast<Ragdoll::Part>(p));
        f.linear = std::max(f.linear, glm::length(b->velocity()));
        f.angular = std::max(f.angular, glm::length(b->angularVelocity()));
    }
    return f;
}

// How far any of the hinges has turned the wrong way (or past its fold), in degrees.
float wrongWay(const Ragdoll& r, std::initializer_list<Ragdoll::Part> parts) {
    // Starting at zero makes any angle within the limits count as no error. With limits of 0 and
    // 140, an angle of -5 gives 5 and one of 150 gives 10.
    float worst = 0;
    for (Ragdoll::Part p : parts) {
        // Pass only parts joined by hinges, that is knees and elbows: for another kind of joint
        // the cast gives null, and the next line uses it unchecked.
        const auto* hinge = dynamic_cast<const engine::HingeJoint*>(r.joint(p));
        const float a = hinge->angle();
        worst = std::max({worst, hinge->lowerLimit() - a, a - hinge->upperLimit()});
    }
    return worst;
}

} // namespace

TEST(Ragdoll, FindsTheSkeletonAndBuildsAPersonOfHumanWeight) {
    engine::Engine e;
    GameObject* person = content::RagdollDummy::build("Person", {0, 0, 0});
    auto* r = person->getComponent<Ragdoll>();
    ASSERT_TRUE(r->hasSkeleton());
    EXPECT_EQ(r->body(Ragdoll::Hips), nullptr) << "no bodies before the person dies";
    ASSERT_TRUE(r->enable({0, 0, 0}));
    float mass = 0;
    for (int p = 0; p < Ragdoll::kPartCount; ++p) {
        const Rigidbody* b = r->body(static_cast<Ragdoll::Part>(p));
        ASSERT_NE(b, nullptr) << Ragdoll::partName(static_cast<Ragdoll::Part>(p));
        mass += b->mass();
    }
    EXPECT_NEAR(mass, 70.0f, 0.1f);
    // The total alone would also fit bodies of equal weight, so these two ratios check that it is
    // spread like a person's: trunk over forearm, thigh over upper arm.
    EXPECT_GT(r->body(Ragdoll::Chest)->mass(), 5 * r->body(Ragdoll::LowerArmL)->mass());
    EXPECT_GT(r->body(Ragdoll::UpperLegL)->mass(), 2 * r->body(Ragdoll::UpperArmL)->mass());
    // Knees and elbows are hinges; the rest cone-twists.
    for (Ragdoll::Part p : {Ragdoll::LowerArmL, Ragdoll::LowerArmR, Ragdoll::LowerLegL, Ragdoll::LowerLegR})
        EXPECT_NE(dynamic_cast<engine::HingeJoint*>(r->joint(p)), nullptr) << Ragdoll::partName(p);

    // A person missing a bone has no ragdoll, and says so.
    GameObject* broken = content::RagdollDummy::build("Broken", {5, 0, 0});
    // The upper leg takes its place in the skeleton with it. The frame afterwards lets the removal
    // take effect before the rest pose is captured again.
    engine::destroy(broken->transform().find("Hips/UpperLeg.L")->gameObject());
    e.frame(kStep);
    auto* br = broken->getComponent<Ragdoll>();
    EXPECT_FALSE(br->captureRestPose());
    EXPECT_FALSE(br->enable({0, 0, 0}));
}

// Four builds times four falls make sixteen runs, each in an engine of its own so that nothing
// carries over from one to the next.
TEST(Ragdoll, EveryBuildFallsAndComesToRestOnTheGroundWithJointsAndLimitsHolding) {
    // The gallery's stand-in and the street's people at the ends of their builds: the shortest and slimmest
    // passer-by, the tallest and broadest, and the heaviest brawler.
    struct Build {
        const char* name;
        // When set, the person comes from RagdollDummy and the build beside it is not used.
        bool dummy;
        packages::HumanoidBuild build;
    };
    const Build builds[] = {
        {"stand-in", true, {}},
        {"short and slim", false, {1.62f, 0.88f, 0.92f}},
        {"tall and broad", false, {1.88f, 1.12f, 1.08f}},
        {"brawler", false, {1.9f, 1.3f, 1.18f}},
    };
    struct Fall {
        const char* name;
        glm::vec3 at;
        // In degrees about the vertical. It turns the person only; the velocity stays in world
        // axes, so the same push can meet the body from different sides.
        float yaw;
        glm::vec3 velocity;
    };
    const Fall falls[] = {
        {"tipped from standing", {0, 0, 0}, 0, {0.3f, 0, 0.8f}},
        {"knocked backwards", {0, 0, 0}, 30, {0, 0.5f, -3}},
        {"dropped from a ledge", {0, 1.5f, 0}, -60, {1.5f, 0, 0}},
        {"slammed down", {0, 0.1f, 0}, 110, {0.5f, -4.9f, 0}},
    };
    for (const Build& b : builds)
        for (const Fall& c : falls) {
            SCOPED_TRACE(testing::Message() << b.name << ", " << c.name);
            engine::Engine e;
            ground();
            GameObject* person = nullptr;
            if (b.dummy) {
                person = content::RagdollDummy::build("Person", c.at, c.yaw, {1.75f, {1, 1, 1, 1}, false});
            } else {
                PersonLook look = PersonLook::make(PersonKind::Citizen, 1);
                // The look is made from the same arguments each time and only its build is
                // replaced, so the runs differ in build alone.
                look.build = b.build;
                person = PersonBody::build(look, nullptr, "Person");
                person->transform().setPosition(c.at);
                person->transform().setRotation(glm::angleAxis(glm::radians(c.yaw), glm::vec3(0, 1, 0)));
                // Added once the body is complete and in place, because the skeleton is asked for
                // straight afterwards with no frame in between.
                person->addComponent<Ragdoll>();
            }
            auto* r = person->getComponent<Ragdoll>();
            ASSERT_TRUE(r->hasSkeleton());
            const auto rest = restLocals(*r);
            ASSERT_TRUE(r->enable(c.velocity));
            // Through the fall, and in the last of five seconds.
            struct Worst {
                // The two heights keep a minimum and so start very high; the others keep a maximum
                // and start at zero.
                float low = 1e9f, centre = 1e9f, jointGap = 0, boneGap = 0, knee = 0, elbow = 0;
                Fastest speed;
            } fall, still;
            for (int i = 0; i < 250; ++i) {
                e.frame(kStep);
                // The first 200 frames, four seconds, are judged as the fall; the last 50, one
                // second, as lying still. A ragdoll that needs longer than four seconds to settle
                // fails the second set.
                Worst& w = i < 200 ? fall : still;
                w.low = std::min(w.low, lowestPoint(*r));
                for (int p = 0; p < Ragdoll::kPartCount; ++p)
                    w.centre = std::min(w.centre, r->body(static_cast<Ragdoll::Part>(p))->position().y);
                w.jointGap = std::max(w.jointGap, widestJointGap(*r));
                w.boneGap = std::max(w.boneGap, widestBoneGap(*r, rest));
                w.knee = std::max(w.knee, wrongWay(*r, {Ragdoll::LowerLegL, Ragdoll::LowerLegR}));
                w.elbow = std::max(w.elbow, wrongWay(*r, {Ragdoll::LowerArmL, Ragdoll::LowerArmR}));
                const Fastest f = fastest(*r);
                w.speed.linear = std::max(w.speed.linear, f.linear);
                w.speed.angular = std::max(w.speed.angular, f.angular);
            }
            // Landing, no part goes into the ground for more than a step's contact can show: the steps are
            // cut finely while the ragdoll is awake.
            EXPECT_GT(fall.centre, 0.0f);
            // Landing may press a part up to 3 cm into the ground and pull joints or bones up to 8
            // cm apart for a moment.
            EXPECT_GT(fall.low, -0.03f);
            EXPECT_LT(fall.jointGap, 0.08f);
            EXPECT_LT(fall.boneGap, 0.08f);
            EXPECT_LT(fall.knee, 10.0f);
            EXPECT_LT(fall.elbow, 12.0f);
            // Lying still: on the ground, not in it, every joint together and within its limits.
            EXPECT_GT(still.low, -0.015f);
            // The limits at rest are much tighter than in the fall: 2 cm instead of 8, and 2
            // degrees instead of 10 for knees and 12 for elbows.
            EXPECT_LT(still.jointGap, 0.02f);
            EXPECT_LT(still.boneGap, 0.02f);
            EXPECT_LT(still.knee, 2.0f);
            EXPECT_LT(still.elbow, 2.0f);
            EXPECT_LT(still.speed.linear, 0.05f) << "at rest in the fifth second";
            EXPECT_LT(still.speed.angular, 0.1f);
            // Low speed alone would also fit a body frozen upright, so the height of the centre of
            // mass is checked too.
            EXPECT_LT(r->centreOfMass().y, 0.3f) << "lying down";
            // Printed for passing runs as well, so that the margin left under the limits can be
            // read after a change to the ragdoll.
            std::cout << b.name << ", " << c.name << ": fall low " << fall.low << " gap " << fall.jointGap
                      << " knee " << fall.knee << " elbow " << fall.elbow << " | still low " << still.low
                      << " gap " << still.jointGap << " v " << still.speed.linear << " w "
                      << still.speed.angular << "\n";
        }
}

TEST(Ragdoll, TakesTheVelocityTheBodyHadAtDeath) {
    for (glm::vec3 v : {glm::vec3(4, 0, 0), glm::vec3(0, 0, -3), glm::vec3(-2, 2, 2)}) {
        SCOPED_TRACE(testing::Message() << v.x << "," << v.y << "," << v.z);
        engine::Engine e;
        ground();
        // Turned by 15 degrees while the movement is expected along v itself, which shows that
        // enable() takes the velocity in world axes.
        GameObject* person =
            content::RagdollDummy::build("Person", {0, 0.3f, 0}, 15, {1.75f, {1, 1, 1, 1}, false});
        auto* r = person->getComponent<Ragdoll>();
        ASSERT_TRUE(r->enable(v));
        const glm::vec3 start = r->centreOfMass();
        for (int i = 0; i < 10; ++i)
            e.frame(kStep);
        const glm::vec3 moved = r->centreOfMass() - start;
        // The ground part of the velocity. None of the three is purely vertical, so it can be
        // normalised without dividing by zero.
        const glm::vec3 flat(v.x, 0, v.z);
        const float along = glm::dot(moved, glm::normalize(flat));
        // Ten frames are 0.2 s, and four fifths of the ideal distance is enough. At 4 m/s the
        // ideal is 0.8 m, so at least 0.64 m must be covered.
        EXPECT_GT(along, 0.8f * glm::length(flat) * 0.2f);
        // What remains after taking away the movement along v and the vertical part is sideways
        // drift.
        EXPECT_LT(glm::length(moved - along * glm::normalize(flat) - glm::vec3(0, moved.y, 0)), 0.05f);
        // An upward start of 2 m/s would carry the body 0.4 m in this time; gravity may take some
        // of that but not all.
        if (v.y > 0) {
            EXPECT_GT(moved.y, 0.0f);
        }
    }
}

TEST(Ragdoll, TheAnimatedBodyStepsAsideAndComesBack) {
    engine::Engine e;
    ground();
    GameObject* person = content::RagdollDummy::build("Person", {0, 0, 0});
    // The living person's own capsule, and a bone's hit box.
    auto* capsule = person->addComponent<engine::CapsuleCollider>();
    auto* hitBox =
        person->transform().find("Hips/Spine/Chest")->gameObject().addComponent<engine::SphereCollider>();
    auto* r = person->getComponent<Ragdoll>();
    ASSERT_TRUE(r->enable({0, 0, 1}));
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(hitBox->enabled());
    EXPECT_TRUE(r->isActive());
    for (int i = 0; i < 30; ++i)
        e.frame(kStep);
    // The bodies are kept but made kinematic, and the colliders that enable() switched off come
    // back on.
    r->disable();
    EXPECT_TRUE(capsule->enabled());
    EXPECT_TRUE(hitBox->enabled());
    EXPECT_TRUE(r->body(Ragdoll::Hips)->isKinematic());
    // Kinematic, the bodies follow the bones the animation poses.
    person->transform().find("Hips")->setPosition({2, 1, 0});
    for (int i = 0; i < 3; ++i)
        e.frame(kStep);
    // A target of 0.1 with a tolerance of 0.1 accepts any distance up to 0.2 m.
    EXPECT_NEAR(glm::distance(r->body(Ragdoll::Hips)->position(), glm::vec3(2, 1, 0)), 0.1f, 0.1f);
    // Ten more frames with nothing posing the bones: a body still under gravity would have sunk
    // far more than the tenth of a millimetre allowed.
    const glm::vec3 chest = r->body(Ragdoll::Chest)->position();
    for (int i = 0; i < 10; ++i)
        e.frame(kStep);
    EXPECT_LT(glm::distance(r->body(Ragdoll::Chest)->position(), chest), 1e-4f) << "kinematic: no falling";
    // And dies again from there.
    ASSERT_TRUE(r->enable({0, 0, 0}));
    // The second enable() must turn the bodies left by the first back into falling ones, starting
    // from the new pose with the hips at 1 m.
    EXPECT_FALSE(r->body(Ragdoll::Hips)->isKinematic());
    for (int i = 0; i < 50; ++i)
        e.frame(kStep);
    EXPECT_LT(r->body(Ragdoll::Hips)->position().y, 0.6f);
}

// Takes the person, the component or some of the bodies away in the middle of a fall and goes on
// stepping the world, with a second ragdoll beside it to show that the simulation carries on.
TEST(Ragdoll, RemovingThePersonMidFallIsSafe) {
    enum class Gone { Person, RagdollOnly, Bodies };
    for (Gone gone : {Gone::Person, Gone::RagdollOnly, Gone::Bodies}) {
        SCOPED_TRACE(static_cast<int>(gone));
        engine::Engine e;
        ground();
        GameObject* person = content::RagdollDummy::build("Person", {0, 1, 0});
        GameObject* other = content::RagdollDummy::build("Other", {3, 1, 0});
        auto* r = person->getComponent<Ragdoll>();
        engine::Ref<engine::CapsuleCollider> capsule(person->addComponent<engine::CapsuleCollider>());
        ASSERT_TRUE(r->enable({1, 0, 0}));
        ASSERT_TRUE(other->getComponent<Ragdoll>()->enable({0, 0, 1}));
        // The references turn false when what they point to is destroyed, so they can be asked
        // after the removal, when plain pointers could not.
        engine::Ref<Rigidbody> hips(r->body(Ragdoll::Hips));
        for (int i = 0; i < 15; ++i)
            e.frame(kStep);
        if (gone == Gone::Person) engine::destroy(person);
        if (gone == Gone::RagdollOnly) engine::destroy(r);
        // Destroying every second part leaves bodies whose joints lose their other side, while the
        // Ragdoll itself lives on and has to cope with the gaps.
        if (gone == Gone::Bodies)
            for (int p = 0; p < Ragdoll::kPartCount; p += 2)
                engine::destroy(r->body(static_cast<Ragdoll::Part>(p))->gameObject());
        // Two more seconds of stepping, so that anything still reaching for a removed body would
        // be run many times over.
        for (int i = 0; i < 100; ++i)
            e.frame(kStep);
        // In the remaining case the test itself destroys bodies, so their absence would say
        // nothing about the ragdoll's own cleaning up.
        if (gone != Gone::Bodies) {
            EXPECT_FALSE(hips) << "the bodies go with the person";
        }
        if (gone == Gone::RagdollOnly) {
            ASSERT_TRUE(capsule);
            EXPECT_TRUE(capsule->enabled()) << "the living body's capsule is given back";
        }
        // The other person fell on regardless.
        EXPECT_LT(other->getComponent<Ragdoll>()->centreOfMass().y, 0.5f);
    }
}
