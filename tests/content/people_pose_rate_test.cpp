// A person drawn as one group is posed only as often as someone could see it: not at all out of every
// view away from the player, every frame near, less often far, and at once again when it comes into view.
#include "content/people/PersonBody.h"
#include "content/people/PersonLook.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/RenderService.h"
#include "packages/character/HumanoidPose.h"
#include "packages/character/HumanoidSkeleton.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using content::people::PersonBody;
using content::people::PersonKind;
using content::people::PersonLook;
using packages::HumanoidPose;
constexpr float kFrame = 1.0f / 60.0f;

struct PoseRateTest : ::testing::Test {
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    PoseRateTest() {
        engine::RenderService::installHeadless(engine, 640, 360).lighting().shadows = false;
        engine::GameObject* cam = engine::GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<engine::Camera>();
        cam->transform().setPosition({0, 1.5f, 0});
    }
    // A walking passer-by; `grouped` gives it the group the street people have.
    engine::GameObject* walker(glm::vec3 at, bool grouped) {
        const PersonLook look = PersonLook::make(PersonKind::Citizen, 7);
        engine::GameObject* p = PersonBody::build(look);
        p->transform().setPosition(at);
        if (grouped) p->addComponent<engine::RenderGroup>();
        PersonBody::animate(*p, look, PersonBody::Controller::Street);
        p->getComponent<engine::Animator>()->setFloat("Forward", 0.5f);
        return p;
    }
};

TEST_F(PoseRateTest, FramesPosedFollowSightAndDistance) {
    struct Case {
        const char* where;
        glm::vec3 at;
        int posedOfEight;
    };
    const Case cases[] = {
        {"near the camera, behind it", {0, 0, -10}, 8},
        {"out of view, away", {0, 0, -30}, 0},
        {"in view", {0, 0, 30}, 8},
        {"in view, far", {0, 0, 50}, 4},
        {"in view, farther", {0, 0, 80}, 2},
    };
    for (const Case& c : cases) {
        engine::GameObject* p = walker(c.at, true);
        auto* pose = p->getComponent<HumanoidPose>();
        for (int i = 0; i < 4; ++i)
            engine.frame(kFrame);
        int posed = 0;
        for (int i = 0; i < 8; ++i) {
            engine.frame(kFrame);
            posed += pose->pendingSeconds() == 0.0f ? 1 : 0;
        }
        EXPECT_EQ(posed, c.posedOfEight) << c.where;
        engine::destroy(p);
        engine.frame(kFrame);
    }
}

// Out of view for a while and then seen, the person is posed on the first frame it is in view, in the
// pose of one posed every frame: the time it was not posed is made up in that one pose.
TEST_F(PoseRateTest, APersonComingIntoViewIsPosedAtOnceWhereItsGaitHasGot) {
    engine::GameObject* skipped = walker({2, 0, -30}, true);
    engine::GameObject* always = walker({2, 0, -30}, false);
    auto* pose = skipped->getComponent<HumanoidPose>();
    auto* twin = always->getComponent<HumanoidPose>();
    for (int i = 0; i < 37; ++i)
        engine.frame(kFrame);
    EXPECT_GT(pose->pendingSeconds(), 30 * kFrame) << "not posed while out of every view";
    EXPECT_EQ(twin->pendingSeconds(), 0.0f);

    const packages::HumanoidBonePose stale = pose->pose();
    camera->transform().setEulerAngles({0, 180, 0});
    engine.frame(kFrame);
    EXPECT_EQ(pose->pendingSeconds(), 0.0f) << "posed the frame it comes into view";
    for (int b = 0; b < packages::kHumanoidBoneCount; ++b) {
        const glm::quat q = pose->pose().rotation[static_cast<std::size_t>(b)];
        const glm::quat t = twin->pose().rotation[static_cast<std::size_t>(b)];
        EXPECT_GT(std::abs(glm::dot(q, t)), 0.9999f) << packages::HumanoidSkeleton::name(b);
    }
    const auto thigh = static_cast<std::size_t>(packages::HumanoidBone::UpperLegL);
    EXPECT_LT(std::abs(glm::dot(stale.rotation[thigh], pose->pose().rotation[thigh])), 0.9999f)
        << "the legs moved on from the pose it was left in";
}

} // namespace
