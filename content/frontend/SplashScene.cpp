// "Splash": the menu's placeholder. A title and a play button over a plain backdrop, and the two
// objects that live for the whole process: the sound object "ForSound" and the ad and analytics service.
#include "content/frontend/SplashMenu.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/BGSound.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "game/services/PosterPanel.h"

#include <cmath>
#include <vector>

namespace content {
namespace {

using engine::GameObject;

// A slow two-note phrase for the menu, and a short blip for the buttons.
std::shared_ptr<const engine::AudioClip> menuMusic() {
    constexpr int rate = engine::AudioClip::kDefaultFrequency;
    constexpr float seconds = 2.0f;
    std::vector<float> samples(static_cast<std::size_t>(rate * seconds));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float f = t < 1.0f ? 220.0f : 277.18f;
        samples[i] = 0.2f * std::sin(6.2831853f * f * t);
    }
    return engine::AudioClip::fromSamples("menu music", std::move(samples), 1, rate);
}

void soundObject() {
    // A copy built on a return to the menu removes itself (BGSound); it brings no listener, so the
    // live object stays the only one for the moment both exist.
    const bool first = !game::BGSound::Instance();
    GameObject* o = GameObject::create("ForSound");
    auto* music = o->addComponent<engine::AudioSource>();
    music->clip = menuMusic();
    music->loop = true;
    music->playOnAwake = false;
    auto* click = o->addComponent<engine::AudioSource>();
    click->clip = engine::AudioClip::tone(880.0f, 0.08f, 0.5f);
    click->playOnAwake = false;
    if (first) o->addComponent<engine::AudioListener>();
    auto* bg = o->addComponent<game::BGSound>();
    bg->BG_Sound = music;
    bg->BT_Sound = click;
}

engine::Text* text(GameObject& parent, const char* name, const char* value, int size, glm::vec2 pos,
                   glm::vec2 box) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* t = o->addComponent<engine::Text>();
    t->text = value;
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    engine::RectTransform& r = t->rectTransform();
    r.setAnchoredPosition(pos);
    r.setSizeDelta(box);
    return t;
}

void buildSplash() {
    GameObject::create("GoogleMobileAdsDemoScript")->addComponent<game::GoogleMobileAdsDemoScript>();
    soundObject();

    GameObject* cam = GameObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<engine::Camera>()->clearColour = {0.08f, 0.09f, 0.14f, 1.0f};

    GameObject* menu = GameObject::create("Menu");
    menu->addComponent<engine::Canvas>();
    auto* splash = menu->addComponent<SplashMenu>();
    menu->addComponent<game::PosterPanel>();
    text(*menu, "Title", "DOWNTOWN", 96, {0, 140}, {900, 130});

    GameObject* play = GameObject::create("PlayButton", &menu->transform());
    auto* face = play->addComponent<engine::Image>();
    face->colour = {0.95f, 0.72f, 0.12f, 1.0f};
    face->rectTransform().setAnchoredPosition({0, -80});
    face->rectTransform().setSizeDelta({320, 90});
    play->addComponent<engine::Button>()->onClick.push_back({menu, "SplashMenu", "PlayBT", {}});
    text(*play, "Label", "PLAY", 40, {0, 0}, {320, 90})->colour = {0.1f, 0.1f, 0.1f, 1.0f};
    (void)splash;
}

const engine::SceneRegistration splash({"Splash"}, buildSplash);

} // namespace
} // namespace content
