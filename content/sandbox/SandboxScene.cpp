// "Sandbox": a small world for trying the engine: ground, a walker on a loop of waypoints and a camera
// rig that follows it.
#include "content/sandbox/SandboxWalker.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace content {
namespace {

void buildSandbox() {
    using engine::GameObject;
    GameObject* ground = GameObject::create("Ground");
    ground->transform().setLocalScale({40, 1, 40});

    GameObject* rig = GameObject::create("Camera Rig");
    rig->setTag("MainCamera");

    GameObject* walker = GameObject::create("Walker");
    walker->setTag("Player");
    auto* w = walker->addComponent<SandboxWalker>();
    w->waypoints = {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    w->follow = &rig->transform();

    GameObject* marker = GameObject::create("Marker", &walker->transform());
    marker->transform().setLocalPosition({0, 2.5f, 0});
}

const engine::SceneRegistration sandbox({"Sandbox"}, buildSandbox);

} // namespace
} // namespace content
