// "Ragdolls": a few street people fall as they die onto a yard with a flight of steps and a crate: one
// tipped off the top step, one knocked backwards, one dropped from above, one running into the crate.
#include "content/people/PersonBody.h"
#include "content/people/PersonLook.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "packages/character/Ragdoll.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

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

void person(const char* name, vec3 at, float yaw, content::people::PersonKind kind, std::uint32_t seed,
            vec3 velocity) {
    using content::people::PersonLook;
    engine::GameObject* p = content::people::PersonBody::build(PersonLook::make(kind, seed), nullptr, name);
    p->transform().setPosition(at);
    p->transform().setRotation(glm::angleAxis(glm::radians(yaw), vec3(0, 1, 0)));
    // Standing as built, which is the rest pose the joints' limits are measured from.
    p->addComponent<packages::Ragdoll>()->enable(velocity);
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

    using content::people::PersonKind;
    person("Tipped", {-1.2f, 0.8f, -3.5f}, 0, PersonKind::Citizen, 3, {0, 1.0f, 3.0f});
    person("Knocked", {1.4f, 0, 0.5f}, 200, PersonKind::Police, 5, {0, 0.6f, 3.5f});
    person("Dropped", {-1.6f, 2.0f, 1.2f}, 70, PersonKind::Brawler, 7, {0.8f, 0, 0});
    person("Runner", {1.6f, 0, 1.5f}, 90, PersonKind::Gunman, 11, {4, 0, 0});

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
