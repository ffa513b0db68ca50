// "Startup": the game's first scene. The title over a night skyline and the animated "LOADING" label;
// a second later the menu is built in the background. The city the menu shows is made meanwhile, on a
// worker thread, from the moment the game starts.
#include "content/city/CityModel.h"
#include "content/frontend/FrontEndKit.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/Loading_Start.h"

namespace content {
namespace {

using engine::GameObject;

void buildStartup() {
    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>()->clearColour = {0.05f, 0.06f, 0.14f, 1.0f};

    const FrontEndKit::Screen s = FrontEndKit::screen("Startup", true);
    FrontEndKit::label(*s.safe, "Title", "DOWNTOWN", 120, {0.5f, 0.5f}, {0.0f, 120.0f}, {1100.0f, 150.0f},
                       {1.0f, 0.80f, 0.22f, 1.0f});
    FrontEndKit::label(*s.safe, "Subtitle", "THE CITY NEVER SLEEPS", 30, {0.5f, 0.5f}, {0.0f, 30.0f},
                       {900.0f, 40.0f}, {0.85f, 0.85f, 0.95f, 1.0f});
    auto* loading = s.canvas->addComponent<game::Loading_Start>();
    loading->loadingText =
        FrontEndKit::label(*s.safe, "LoadingText", "LOADING", 40, {0.5f, 0.0f}, {0.0f, 300.0f},
                           {500.0f, 56.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, engine::TextAnchor::MiddleLeft);
    loading->loadingText->rectTransform().setAnchoredPosition({-95.0f, 300.0f});
}

const engine::SceneRegistration startup({"Startup"}, buildStartup, [] { CityModel::shared(); });

} // namespace
} // namespace content
