// "Sandbox": a small world for trying the engine. Ground, boxes, a ramp up to a platform and walls,
// all solid and drawn; a capsule character to walk with the on-screen joystick (the keys push it too)
// or a drag, a crate to push, a few agents wandering a navigation mesh built from the same geometry, a
// follow camera, the joystick, a Reset button and the frame-time readout. The walker on its square of
// waypoints and the camera rig it drives are the command language's test subjects and keep their names and
// numbers.
#include "content/sandbox/SandboxFollowCamera.h"
#include "content/sandbox/SandboxPlayer.h"
#include "content/sandbox/SandboxReset.h"
#include "content/sandbox/SandboxWalker.h"
#include "content/sandbox/SandboxWanderer.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/FPSDisplay.h"
#include "packages/joystick/Joystick.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdio>
#include <string>

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;
using glm::vec4;

constexpr float kCharacterRadius = 0.4f;
constexpr float kCharacterHeight = 1.8f;

// Shared by every block and character of the scene.
struct Meshes {
    std::shared_ptr<engine::Mesh> box = engine::Mesh::box();
    std::shared_ptr<engine::Mesh> capsule = engine::Mesh::capsule(kCharacterRadius, kCharacterHeight);
    std::shared_ptr<engine::Mesh> sphere = engine::Mesh::sphere(0.25f);
};

// A solid, drawn box that also goes into the navigation mesh's input.
GameObject* block(const std::string& name, const vec3& centre, const vec3& size, const vec4& colour,
                  const Meshes& meshes, engine::NavMeshInput& nav, const glm::quat& rotation = {1, 0, 0, 0}) {
    GameObject* go = GameObject::create(name);
    go->transform().setPosition(centre);
    go->transform().setRotation(rotation);
    go->transform().setLocalScale(size);
    go->addComponent<engine::BoxCollider>();
    auto* r = go->addComponent<engine::MeshRenderer>();
    r->mesh = meshes.box;
    r->colour = colour;
    nav.addBox(centre, size, rotation);
    return go;
}

// The drawn part of a character whose object stands at its feet.
void body(GameObject& owner, const vec4& colour, const Meshes& meshes) {
    GameObject* b = GameObject::create(owner.name() + " Body", &owner.transform());
    b->transform().setLocalPosition({0, kCharacterHeight / 2, 0});
    auto* r = b->addComponent<engine::MeshRenderer>();
    r->mesh = meshes.capsule;
    r->colour = colour;
    // A visor shows which way the character faces.
    GameObject* visor = GameObject::create(owner.name() + " Visor", &b->transform());
    visor->transform().setLocalPosition({0, 0.45f, kCharacterRadius - 0.05f});
    visor->transform().setLocalScale({0.5f, 0.15f, 0.2f});
    auto* vr = visor->addComponent<engine::MeshRenderer>();
    vr->mesh = meshes.box;
    vr->colour = {0.12f, 0.12f, 0.15f, 1.0f};
}

void capsuleCollider(GameObject& go) {
    auto* c = go.addComponent<engine::CapsuleCollider>();
    c->setRadius(kCharacterRadius);
    c->setHeight(kCharacterHeight);
    c->setCenter({0, kCharacterHeight / 2, 0});
}

engine::RectTransform& place(GameObject& go, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* rt = go.getComponent<engine::RectTransform>();
    if (!rt) rt = go.addComponent<engine::RectTransform>();
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setAnchoredPosition(position);
    rt->setSizeDelta(size);
    return *rt;
}

void buildSandbox() {
    const Meshes meshes;
    engine::NavMeshInput nav;
    nav.settings.agentRadius = kCharacterRadius;
    nav.settings.agentHeight = kCharacterHeight;

    // The walker's ground keeps its name and size; its top is at y = 0, where the walker walks.
    const vec4 groundColour{0.45f, 0.56f, 0.42f, 1.0f};
    block("Ground", {0, -0.5f, 0}, {40, 1, 40}, groundColour, meshes, nav);

    const vec4 wallColour{0.78f, 0.76f, 0.72f, 1.0f};
    block("Wall North", {0, 1, 20}, {40.5f, 2, 0.5f}, wallColour, meshes, nav);
    block("Wall South", {0, 1, -20}, {40.5f, 2, 0.5f}, wallColour, meshes, nav);
    block("Wall East", {20, 1, 0}, {0.5f, 2, 40.5f}, wallColour, meshes, nav);
    block("Wall West", {-20, 1, 0}, {0.5f, 2, 40.5f}, wallColour, meshes, nav);
    block("Wall Inner", {-12, 1, 6}, {0.5f, 2, 10}, wallColour, meshes, nav);
    block("Wall Low", {6, 0.5f, -14}, {8, 1, 0.5f}, wallColour, meshes, nav);

    const vec4 boxColour{0.86f, 0.62f, 0.36f, 1.0f};
    block("Box 1", {-4, 1, -4}, {2, 2, 2}, boxColour, meshes, nav);
    block("Box 2", {5, 0.75f, 9}, {1.5f, 1.5f, 1.5f}, boxColour, meshes, nav);
    block("Box 3", {-14, 1.5f, -13}, {3, 3, 3}, boxColour, meshes, nav);
    block("Box 4", {13, 0.5f, 13}, {3, 1, 1.5f}, boxColour, meshes, nav);

    // A 15° ramp rising towards +z onto a platform about 2 m high.
    const vec4 rampColour{0.55f, 0.60f, 0.70f, 1.0f};
    const glm::quat tilt = glm::angleAxis(glm::radians(-15.0f), vec3(1, 0, 0));
    block("Ramp", {10, 0.84f, -6}, {4, 0.4f, 8}, rampColour, meshes, nav, tilt);
    block("Platform", {10, 1.035f, 0}, {4, 2.07f, 4.4f}, rampColour, meshes, nav);

    const engine::NavMeshBuildReport& report = engine::NavMesh::current().build(nav);
    char line[128];
    std::snprintf(line, sizeof line, "sandbox navmesh: %s, %d tiles, %.1f ms",
                  report.cacheHit ? "cached" : "built", report.tiles, report.milliseconds);
    engine::Debug::log(line);

    // The character, its crate and the camera that follows it.
    GameObject* player = GameObject::create("Player");
    player->setTag("Player");
    player->transform().setPosition({-4, 0.02f, -9});
    capsuleCollider(*player);
    auto* playerBody = player->addComponent<engine::Rigidbody>();
    playerBody->setMass(70.0f);
    playerBody->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
    player->addComponent<SandboxPlayer>();
    body(*player, {0.22f, 0.46f, 0.88f, 1.0f}, meshes);

    GameObject* crate = GameObject::create("Crate");
    crate->transform().setPosition({-9, 0.5f, -5});
    crate->addComponent<engine::BoxCollider>();
    crate->addComponent<engine::Rigidbody>()->setMass(10.0f);
    auto* crateLook = crate->addComponent<engine::MeshRenderer>();
    crateLook->mesh = meshes.box;
    crateLook->colour = {0.58f, 0.38f, 0.20f, 1.0f};

    GameObject* cameraObject = GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->clearColour = {0.62f, 0.70f, 0.80f, 1.0f}; // the fog's colour: the far ground melts into sky
    cameraObject->addComponent<SandboxFollowCamera>()->target = &player->transform();

    // Wanderers on the navigation mesh, each a kinematic capsule that shoves the character aside.
    const vec3 agentStarts[] = {{-8, 0, 12}, {4, 0, 15}, {15, 0, -15}, {-16, 0, 2}};
    const vec4 agentColours[] = {{0.85f, 0.30f, 0.28f, 1},
                                 {0.60f, 0.35f, 0.80f, 1},
                                 {0.20f, 0.70f, 0.65f, 1},
                                 {0.90f, 0.55f, 0.20f, 1}};
    for (int i = 0; i < 4; ++i) {
        GameObject* a = GameObject::create("Agent " + std::to_string(i + 1));
        a->transform().setPosition(agentStarts[i]);
        auto* agent = a->addComponent<engine::NavMeshAgent>();
        agent->setSpeed(2.0f + 0.4f * static_cast<float>(i));
        agent->setRadius(kCharacterRadius);
        agent->setHeight(kCharacterHeight);
        capsuleCollider(*a);
        a->addComponent<engine::Rigidbody>()->setIsKinematic(true);
        a->addComponent<SandboxWanderer>();
        body(*a, agentColours[i], meshes);
    }

    // The walker and the rig it drives: the command language's subjects.
    GameObject* rig = GameObject::create("Camera Rig");
    rig->setTag("MainCamera");

    GameObject* walker = GameObject::create("Walker");
    auto* w = walker->addComponent<SandboxWalker>();
    w->waypoints = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    w->follow = &rig->transform();
    body(*walker, {0.95f, 0.82f, 0.25f, 1.0f}, meshes);

    GameObject* marker = GameObject::create("Marker", &walker->transform());
    marker->transform().setLocalPosition({0, 2.5f, 0});
    auto* markerLook = marker->addComponent<engine::MeshRenderer>();
    markerLook->mesh = meshes.sphere;
    markerLook->colour = {1.0f, 0.95f, 0.6f, 1.0f};

    // The on-screen hint and the Reset button.
    GameObject* director = GameObject::create("Sandbox");
    auto* reset = director->addComponent<SandboxReset>();
    reset->player = &player->transform();
    reset->crate = &crate->transform();

    GameObject* canvasObject = GameObject::create("Canvas");
    canvasObject->addComponent<engine::Canvas>();

    GameObject* hint = GameObject::create("Hint", &canvasObject->transform());
    auto* hintText = hint->addComponent<engine::Text>();
    hintText->text = "Sandbox \u2014 WASD or drag to walk";
    hintText->fontSize = 28;
    hintText->alignment = engine::TextAnchor::LowerLeft;
    hintText->raycastTarget = false; // drags that start on the hint still walk
    place(*hint, {0, 0}, {24, 20}, {700, 40});
    // Above the hint, in the corner a left thumb rests on.
    packages::Joystick::create(canvasObject->transform(), {24.0f, 70.0f});

    GameObject* button = GameObject::create("Reset", &canvasObject->transform());
    auto* face = button->addComponent<engine::Image>();
    face->colour = {0.16f, 0.36f, 0.66f, 0.92f};
    place(*button, {1, 0}, {-24, 20}, {180, 64});
    auto* click = button->addComponent<engine::Button>();
    click->onClick.push_back({director, "SandboxReset", "ResetPositions", {}});

    GameObject* caption = GameObject::create("Reset Label", &button->transform());
    auto* captionText = caption->addComponent<engine::Text>();
    captionText->text = "Reset";
    captionText->fontSize = 30;
    captionText->alignment = engine::TextAnchor::MiddleCenter;
    captionText->wrap = false;
    captionText->raycastTarget = false;
    captionText->rectTransform().stretchToParent();

    GameObject::create("Frame Time")->addComponent<game::FPSDisplay>();
}

const engine::SceneRegistration sandbox({"Sandbox"}, buildSandbox);

} // namespace
} // namespace content
