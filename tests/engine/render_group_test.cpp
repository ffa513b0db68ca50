// A render group culls a whole hierarchy with one box: what is drawn and what hears it came into or went
// out of view must be what testing every renderer on its own gives.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderGroup.h"
#include "engine/render/RenderService.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct VisibilityCounter : Behaviour {
    int becameVisible = 0, becameInvisible = 0;
    void OnBecameVisible() override { ++becameVisible; }
    void OnBecameInvisible() override { ++becameInvisible; }
};

// A root with a group and a few boxes below it, one of them on a child of a child, one reaching well
// outside the box the group is given.
struct Figure {
    GameObject* root = nullptr;
    RenderGroup* group = nullptr;
    std::vector<MeshRenderer*> parts;
    std::vector<VisibilityCounter*> counters;
};

MeshRenderer* part(Transform& parent, const glm::vec3& at, Figure& f) {
    auto* go = GameObject::create("Part", &parent);
    go->transform().setLocalPosition(at);
    go->transform().setLocalScale(glm::vec3(0.4f));
    auto* r = go->addComponent<MeshRenderer>();
    r->mesh = Mesh::box();
    f.parts.push_back(r);
    f.counters.push_back(go->addComponent<VisibilityCounter>());
    return r;
}

Figure figure(const glm::vec3& position, const glm::vec3& reach = {0.0f, 1.0f, 4.0f}) {
    Figure f;
    f.root = GameObject::create("Figure");
    f.root->transform().setPosition(position);
    f.group = f.root->addComponent<RenderGroup>();
    f.group->localBounds = Bounds::fromMinMax({-0.5f, 0.0f, -0.5f}, {0.5f, 2.0f, 0.5f});
    part(f.root->transform(), {0.0f, 1.0f, 0.0f}, f);
    MeshRenderer* arm = part(f.root->transform(), {0.4f, 1.4f, 0.0f}, f);
    part(arm->transform(), {0.0f, -1.0f, 0.0f}, f);
    part(f.root->transform(), reach, f);
    return f;
}

Camera* camera() {
    auto* go = GameObject::create("Camera");
    go->transform().setPosition({0.0f, 1.5f, 0.0f});
    auto* c = go->addComponent<Camera>();
    c->farClipPlane = 150.0f;
    return c;
}

struct Seen {
    std::vector<bool> visible;
    std::size_t drawn = 0, casters = 0;
    bool operator==(const Seen&) const = default;
};

Seen look(Engine& e, const std::vector<Figure>& figures) {
    e.frame(kFrame);
    e.frame(kFrame);
    Seen s;
    for (const Figure& f : figures)
        for (const MeshRenderer* r : f.parts)
            s.visible.push_back(r->isVisible());
    for (const CameraPass& p : e.service<RenderService>()->passes()) {
        s.drawn += p.list.instances().size();
        for (const DrawList& c : p.casters)
            s.casters += c.instances().size();
    }
    return s;
}

} // namespace

// Round a full turn of the camera, with the sun's shadows on, the groups change nothing of what is seen
// or drawn; into the shadow maps they draw no more than each renderer on its own would.
TEST(RenderGroup, GroupsSeeAndDrawWhatEachRendererOnItsOwnWould) {
    Engine e;
    Camera* cam = camera();
    std::vector<Figure> figures;
    for (int i = 0; i < 12; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 12.0f;
        const float r = 8.0f + 9.0f * static_cast<float>(i % 5);
        figures.push_back(figure({std::sin(a) * r, 0.0f, std::cos(a) * r}));
    }
    int culledSeen = 0, partsSeen = 0;
    for (int yaw = 0; yaw < 360; yaw += 30) {
        cam->transform().setEulerAngles({10.0f, static_cast<float>(yaw), 0.0f});
        for (Figure& f : figures)
            f.group->setEnabled(true);
        const Seen grouped = look(e, figures);
        for (const Figure& f : figures)
            culledSeen += f.group->isCulled() ? 1 : 0;
        for (bool v : grouped.visible)
            partsSeen += v ? 1 : 0;
        for (Figure& f : figures)
            f.group->setEnabled(false);
        const Seen loose = look(e, figures);
        EXPECT_EQ(grouped.visible, loose.visible) << "camera turned to " << yaw;
        EXPECT_EQ(grouped.drawn, loose.drawn) << "camera turned to " << yaw;
        EXPECT_LE(grouped.casters, loose.casters) << "camera turned to " << yaw;
    }
    EXPECT_GT(culledSeen, 12) << "some groups were out of every view";
    EXPECT_GT(partsSeen, 12) << "and some parts in view";
}

// Each renderer of a group hears once that it went out of view as the group leaves every view, nothing
// while it stays out, and once that it came back; a part that reached out of the group's box while in
// view is kept in it, so looking at that part alone still sees it.
TEST(RenderGroup, PartsOfAGroupHearTheyLeftAndCameBackOnce) {
    Engine e;
    Camera* cam = camera();
    e.service<RenderService>()->lighting().shadows = false;
    Figure f = figure({0.0f, 0.0f, 15.0f}, {30.0f, 1.0f, 0.0f});
    e.frame(kFrame);
    EXPECT_FALSE(f.group->isCulled());
    // The far part is out of this view, the rest in it.
    for (std::size_t i = 0; i + 1 < f.parts.size(); ++i) {
        EXPECT_TRUE(f.parts[i]->isVisible()) << i;
        EXPECT_EQ(f.counters[i]->becameVisible, 1) << i;
    }
    EXPECT_FALSE(f.parts.back()->isVisible());
    EXPECT_GE(f.group->worldBounds().max().x, 30.0f) << "the box took in the part reaching out of it";

    cam->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    for (int i = 0; i < 5; ++i)
        e.frame(kFrame);
    EXPECT_TRUE(f.group->isCulled());
    for (std::size_t i = 0; i + 1 < f.parts.size(); ++i) {
        EXPECT_FALSE(f.parts[i]->isVisible()) << i;
        EXPECT_EQ(f.counters[i]->becameInvisible, 1) << i;
    }
    EXPECT_EQ(f.counters.back()->becameVisible + f.counters.back()->becameInvisible, 0);

    // A part added while the group is out of view is out of view too, and says nothing.
    MeshRenderer* late = part(f.root->transform(), {0.0f, 0.5f, 0.0f}, f);
    e.frame(kFrame);
    EXPECT_FALSE(late->isVisible());
    EXPECT_EQ(f.counters.back()->becameVisible + f.counters.back()->becameInvisible, 0);

    cam->transform().setEulerAngles({0.0f, 0.0f, 0.0f});
    e.frame(kFrame);
    EXPECT_FALSE(f.group->isCulled());
    for (std::size_t i = 0; i < f.parts.size(); ++i) {
        if (i == 3) continue; // the far part, still out of view
        EXPECT_TRUE(f.parts[i]->isVisible()) << i;
        EXPECT_EQ(f.counters[i]->becameVisible, i == f.parts.size() - 1 ? 1 : 2) << i;
    }

    // Looking at the far part alone: the group's root is out of view, the part is seen.
    cam->transform().lookAt({30.0f, 1.0f, 15.0f});
    e.frame(kFrame);
    EXPECT_FALSE(f.group->isCulled());
    EXPECT_TRUE(f.parts[3]->isVisible());
    EXPECT_EQ(f.counters[3]->becameVisible, 1);
}

// Put under another object, a renderer belongs to the group it is now under: out of a culled group it is
// tested on its own again.
TEST(RenderGroup, ARendererTakenOutOfAGroupIsTestedOnItsOwn) {
    Engine e;
    Camera* cam = camera();
    e.service<RenderService>()->lighting().shadows = false;
    Figure f = figure({0.0f, 0.0f, -15.0f});
    // The first pass learns what the group holds; from the second it is culled.
    e.frame(kFrame);
    e.frame(kFrame);
    EXPECT_TRUE(f.group->isCulled()) << "behind the camera";
    MeshRenderer* taken = f.parts[0];
    taken->transform().setParent(&cam->transform(), false);
    taken->transform().setLocalPosition({0.0f, 0.0f, 5.0f});
    e.frame(kFrame);
    EXPECT_TRUE(f.group->isCulled());
    EXPECT_TRUE(taken->isVisible());
    EXPECT_EQ(f.counters[0]->becameVisible, 1);
}

// A group out of view whose shadow falls into it is drawn into the shadow maps as it was; one whose
// shadow falls away from the view is culled.
TEST(RenderGroup, AGroupBehindTheCameraCastsTheShadowThatFallsIntoView) {
    struct Case {
        const char* sun;
        glm::vec3 lightDirection;
        bool culled;
    };
    const Case cases[] = {
        {"low, behind the group, its shadow stretching into view", {0.0f, -0.4f, 1.0f}, false},
        {"low, in front, its shadow stretching away", {0.0f, -0.4f, -1.0f}, true},
        {"overhead, its shadow at its feet", {0.05f, -1.0f, 0.05f}, true},
    };
    for (const Case& c : cases) {
        Engine e;
        Camera* cam = camera();
        cam->transform().setEulerAngles({20.0f, 0.0f, 0.0f});
        e.service<RenderService>()->lighting().lightDirection = c.lightDirection;
        Figure f = figure({0.0f, 0.0f, -4.0f}, {0.0f, 1.0f, 0.3f});
        const Seen grouped = look(e, {f});
        EXPECT_EQ(f.group->isCulled(), c.culled) << c.sun;
        for (const MeshRenderer* r : f.parts) {
            EXPECT_FALSE(r->isVisible()) << c.sun;
        }
        f.group->setEnabled(false);
        const Seen loose = look(e, {f});
        if (!c.culled) {
            EXPECT_GT(grouped.casters, 0u) << c.sun;
            EXPECT_EQ(grouped.casters, loose.casters) << c.sun;
        }
    }
}
