// "Ragdolls": a few stand-in people fall as they die onto a yard with a flight of steps and a crate: one
// tipped off the top step, one knocked backwards, one dropped from above, one running into the crate.
#include "content/gallery/RagdollDummy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "packages/character/Ragdoll.h"

#include <glm/vec3.hpp>

namespace {

using glm::vec3;

void solid(const char* name, vec3 at, vec3 size, glm::vec4 colour) {
    engine::GameObject* go = engine::GameObject::create(name);
    go->transform().setPosition(at);
    go->addComponent<engine::BoxCollider>()->setSize(size);
    engine::GameObject* look = engine::GameObject::create("Shape", &go->transform());
    look->transform().setLocalScale(size);
    auto* r = look->addComponent<engine::MeshRenderer>();
    r->mesh = engine::Mesh::box();
    r->colour = colour;
}

void person(const char* name, vec3 at, float yaw, glm::vec4 colour, vec3 velocity) {
    content::RagdollDummy::Options options;
    options.colour = colour;
    engine::GameObject* p = content::RagdollDummy::build(name, at, yaw, options);
    p->getComponent<packages::Ragdoll>()->enable(velocity);
}

void buildRagdolls() {
    solid("Ground", {0, -0.5f, 0}, {40, 1, 40}, {0.42f, 0.45f, 0.4f, 1});
    // Four steps of 0.2 m rising towards -Z, and a crate in the yard.
    for (int i = 0; i < 4; ++i) {
        const float h = 0.2f * static_cast<float>(i + 1);
        solid("Step", {0, h * 0.5f, -2.0f - 0.4f * static_cast<float>(i)}, {6, h, 0.4f},
              {0.6f, 0.58f, 0.55f, 1});
    }
    solid("Landing", {0, 0.4f, -4.45f}, {6, 0.8f, 2.1f}, {0.6f, 0.58f, 0.55f, 1});
    solid("Crate", {3.2f, 0.4f, 1.5f}, {0.8f, 0.8f, 0.8f}, {0.55f, 0.4f, 0.25f, 1});

    person("Tipped", {-1.2f, 0.8f, -3.5f}, 0, {0.75f, 0.3f, 0.3f, 1}, {0, 1.0f, 3.0f});
    person("Knocked", {1.4f, 0, 0.5f}, 200, {0.3f, 0.45f, 0.75f, 1}, {0, 0.6f, 3.5f});
    person("Dropped", {-1.6f, 2.0f, 1.2f}, 70, {0.35f, 0.65f, 0.35f, 1}, {0.8f, 0, 0});
    person("Runner", {1.6f, 0, 1.5f}, 90, {0.8f, 0.7f, 0.25f, 1}, {4, 0, 0});

    engine::GameObject* cameraObject = engine::GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->clearColour = glm::vec4(0.62f, 0.74f, 0.86f, 1.0f);
    camera->fieldOfView = 50.0f;
    cameraObject->transform().setPosition({5.5f, 4.2f, 6.5f});
    cameraObject->transform().lookAt({0, 0.3f, -0.6f});
}

const engine::SceneRegistration ragdolls({"Ragdolls"}, buildRagdolls);

} // namespace
