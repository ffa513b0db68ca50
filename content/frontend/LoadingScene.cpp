// "Loading": between the menu (or the shop) and the play scene. The skyline, a hint, and the animated
// "LOADING" label, which keeps going while the play scene is built in the background.
#include "content/frontend/FrontEndKit.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/frontend/Loading.h"

namespace content {
namespace {

using engine::GameObject;

void buildLoading() {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>()->clearColour = {0.05f, 0.06f, 0.14f, 1.0f};

    const FrontEndKit::Screen s = FrontEndKit::screen("Loading", true);
    FrontEndKit::label(*s.safe, "Title", "DOWNTOWN", 72, {0.5f, 1.0f}, {0.0f, -60.0f}, {900.0f, 90.0f},
                       {1.0f, 0.80f, 0.22f, 1.0f});
    FrontEndKit::label(
        *s.safe, "Hint",
        "Step on the yellow marker to take a mission.\nMoney buys guns and bullets in the shop.", 28,
        {0.5f, 0.5f}, {0.0f, 90.0f}, {1000.0f, 90.0f}, {0.88f, 0.88f, 0.96f, 1.0f});
    auto* loading = s.canvas->addComponent<game::Loading>();
    loading->loadingText =
        FrontEndKit::label(*s.safe, "LoadingText", "LOADING", 44, {0.5f, 0.5f}, {-105.0f, -10.0f},
                           {500.0f, 60.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, engine::TextAnchor::MiddleLeft);
}

// The city the play scene needs is made on a worker thread as soon as this scene starts loading it.
const engine::SceneRegistration loadingScene({"Loading"}, buildLoading);

} // namespace
} // namespace content
