// "Splash": the main menu. The city itself behind it, seen from a camera that circles slowly over the
// rooftops at dusk; the title and the buttons on the left, fitted to the safe area, the social buttons
// in the lower right corner. The sound object "ForSound" and the ad and analytics service are made here
// too (later copies remove themselves).
#include "content/city/CityModel.h"
#include "content/city/kit/KitSpawner.h"
#include "content/frontend/FrontEndKit.h"
#include "content/frontend/MenuFlyover.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/Splash.h"
#include "game/services/PosterPanel.h"

#include <glm/geometric.hpp>

namespace content {
namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec4;

void duskLighting() {
    engine::SceneLighting& light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting();
    // A low sun from the west, warm, and a blue haze that swallows the far blocks.
    light.lightDirection = glm::normalize(glm::vec3(0.75f, -0.45f, 0.3f));
    light.lightColour = {1.0f, 0.78f, 0.58f};
    light.ambient = {0.36f, 0.36f, 0.48f};
    light.fog = true;
    light.fogColour = {0.62f, 0.55f, 0.62f};
    light.fogStart = 140.0f;
    light.fogEnd = 560.0f;
}

void cityBackdrop() {
    const CityModel& model = CityModel::shared();
    GameObject* city = GameObject::create("MenuCity");
    // Only what is drawn: the menu needs none of the city's colliders, lights or navigation.
    const std::vector<GameObject*> made = kit::KitSpawner::spawnBatches(model.batches, &city->transform());
    for (std::size_t i = 0; i < made.size(); ++i)
        made[i]->getComponent<engine::MeshRenderer>()->castShadows = model.batches[i].castShadows;

    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->clearColour = {0.66f, 0.58f, 0.66f, 1.0f};
    camera->farClipPlane = 900.0f;
    cam->addComponent<MenuFlyover>();
}

engine::Image* shade(GameObject& parent, const char* name, vec2 anchorMin, vec2 anchorMax, vec4 colour) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* image = o->addComponent<engine::Image>();
    image->colour = colour;
    image->raycastTarget = false;
    image->rectTransform().setAnchors(anchorMin, anchorMax);
    image->rectTransform().setSizeDelta({0.0f, 0.0f});
    return image;
}

void buildSplash() {
    FrontEndKit::serviceObject();
    FrontEndKit::soundObject();
    duskLighting();
    cityBackdrop();

    // A dark fall-off on the left, under the title and the buttons, so they read over any street.
    const FrontEndKit::Screen s = FrontEndKit::screen("Menu", false, [](GameObject& canvas) {
        constexpr int kSteps = 24;
        for (int i = 0; i < kSteps; ++i) {
            const float a = static_cast<float>(i) / kSteps;
            shade(canvas, "Shade", {a * 0.55f, 0.0f}, {(a + 1.0f / kSteps) * 0.55f, 1.0f},
                  {0.03f, 0.03f, 0.08f, 0.75f * (1.0f - a) * (1.0f - a)});
        }
    });
    GameObject& menu = *s.canvas;
    menu.addComponent<game::Splash>();
    menu.addComponent<game::PosterPanel>();
    GameObject& safe = *s.safe;
    const vec4 gold{1.0f, 0.80f, 0.22f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f}, ink{0.10f, 0.08f, 0.06f, 1.0f};
    FrontEndKit::label(safe, "TitleShadow", "DOWNTOWN", 104, {0.0f, 1.0f}, {64.0f, -44.0f}, {720.0f, 120.0f},
                       {0.0f, 0.0f, 0.0f, 0.6f}, engine::TextAnchor::MiddleLeft);
    FrontEndKit::label(safe, "Title", "DOWNTOWN", 104, {0.0f, 1.0f}, {60.0f, -40.0f}, {720.0f, 120.0f}, gold,
                       engine::TextAnchor::MiddleLeft);
    FrontEndKit::label(safe, "Subtitle", "TWENTY JOBS. ONE CITY.", 28, {0.0f, 1.0f}, {66.0f, -158.0f},
                       {720.0f, 36.0f}, {0.9f, 0.9f, 0.98f, 1.0f}, engine::TextAnchor::MiddleLeft);

    // The column of buttons: play first and largest, then the shop, then the store pages.
    const vec2 left{0.0f, 1.0f};
    FrontEndKit::button(safe, "PlayButton", "PLAY", menu, "Splash", "PlayBT", left, {60.0f, -232.0f},
                        {380.0f, 104.0f}, {0.98f, 0.74f, 0.14f, 1.0f}, ink, 52);
    FrontEndKit::button(safe, "ShopButton", "SHOP", menu, "Splash", "ShopBT", left, {60.0f, -356.0f},
                        {380.0f, 84.0f}, {0.22f, 0.70f, 0.42f, 1.0f}, white, 38);
    FrontEndKit::button(safe, "RateUsButton", "RATE US", menu, "Splash", "RateUsBT", left, {60.0f, -460.0f},
                        {184.0f, 76.0f}, {0.24f, 0.42f, 0.80f, 1.0f}, white, 28);
    FrontEndKit::button(safe, "MoreGamesButton", "MORE GAMES", menu, "Splash", "MoreGamesBT", left,
                        {256.0f, -460.0f}, {184.0f, 76.0f}, {0.24f, 0.42f, 0.80f, 1.0f}, white, 26);

    // Quit in the upper right corner, the social pages in the lower right.
    FrontEndKit::button(safe, "QuitButton", "QUIT", menu, "Splash", "QuitBT", {1.0f, 1.0f}, {-40.0f, -36.0f},
                        {150.0f, 70.0f}, {0.78f, 0.20f, 0.18f, 1.0f}, white, 28);
    FrontEndKit::button(safe, "FacebookButton", "f", menu, "Splash", "FacebookLike", {1.0f, 0.0f},
                        {-136.0f, 36.0f}, {84.0f, 84.0f}, {0.23f, 0.35f, 0.60f, 1.0f}, white, 56);
    FrontEndKit::button(safe, "InstagramButton", "IG", menu, "Splash", "InstagramFollow", {1.0f, 0.0f},
                        {-36.0f, 36.0f}, {84.0f, 84.0f}, {0.80f, 0.25f, 0.52f, 1.0f}, white, 34);
}

// The city's geometry is made on a worker thread while the start-up scene shows.
const engine::SceneRegistration splash({"Splash"}, buildSplash, [] { CityModel::shared(); });

} // namespace
} // namespace content
