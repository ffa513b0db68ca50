/*
 * Assembles front-end screens in code as trees of game objects with UI components. A screen is a
 * canvas that receives its skyline, then the caller's backdrop, then the safe-area panel; that
 * order puts the controls in front. Callers hang labels and buttons under the returned panel, and
 * a button is itself stacked from plain colour blocks and a label. The class keeps no state of its
 * own; the sound object alone depends on what already exists, through the BGSound instance.
 */
#include "content/frontend/FrontEndKit.h"

#include "content/frontend/MenuMusic.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/BGSound.h"
#include "game/frontend/ScreenSafeArea.h"
#include "game/services/GoogleMobileAdsDemoScript.h"

#include <cstdint>

namespace content {
namespace {

using engine::GameObject;

// A plain coloured rectangle. Anchors are fractions of the parent and offsets are distances from
// them, so equal anchors give a fixed size and spread anchors stretch with the parent.
engine::Image* block(GameObject& parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 offsetMin, glm::vec2 offsetMax, glm::vec4 colour) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* image = o->addComponent<engine::Image>();
    image->colour = colour;
    // Decoration must not catch the pointer, or a button's face would take the presses meant for
    // its rim.
    image->raycastTarget = false;
    engine::RectTransform& r = image->rectTransform();
    r.setAnchors(anchorMin, anchorMax);
    r.setOffsetMin(offsetMin);
    r.setOffsetMax(offsetMax);
    return image;
}

// A full-screen backdrop: a dusk sky and a city skyline with lit windows along the bottom.
void skyline(GameObject& canvas) {
    // The sky, darkening upwards in bands.
    constexpr int kBands = 12;
    for (int i = 0; i < kBands; ++i) {
        // Neighbouring bands compute their shared edge from the same fraction, so no gap opens
        // between them. The colour uses the lower edge, so the top band stops at 11/12 of the way
        // to the high colour.
        const float a = static_cast<float>(i) / kBands, b = static_cast<float>(i + 1) / kBands;
        const glm::vec4 low{0.30f, 0.19f, 0.30f, 1.0f}, high{0.05f, 0.06f, 0.14f, 1.0f};
        block(canvas, "Sky", {0.0f, a}, {1.0f, b}, {0, 0}, {0, 0}, low + (high - low) * a);
    }
    // Two rows of towers, the far one paler; a fixed seed keeps the skyline the same every run.
    std::uint32_t seed = 0x9e3779b9u;
    // A linear congruential generator that relies on unsigned wrap-around. The weak low 8 bits are
    // dropped and the other 24 fit a float exactly, so the result is at least 0 and stays below 1.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // The far row is made first so that the near one covers it. Far towers are 170 to 350 tall and
    // near ones 90 to 250, which lets the far row show above.
    for (int row = 0; row < 2; ++row) {
        const glm::vec4 colour =
            row == 0 ? glm::vec4{0.16f, 0.13f, 0.24f, 1.0f} : glm::vec4{0.06f, 0.05f, 0.10f, 1.0f};
        float x = -20.0f + next() * 30.0f;
        // The limit is a fixed distance, not the canvas width, and the last tower may run past it.
        while (x < 1300.0f) {
            const float w = 50.0f + next() * 70.0f;
            const float h = (row == 0 ? 170.0f : 90.0f) + next() * (row == 0 ? 180.0f : 160.0f);
            engine::Image* tower =
                block(canvas, "Tower", {0.0f, 0.0f}, {0.0f, 0.0f}, {x, 0.0f}, {x + w, h}, colour);
            // Windows are children of their tower, placed from its lower left corner. A tower 60
            // wide and 100 high gets 3 columns and 4 rows. Each cell takes a draw whether lit or
            // dark, so changing the grid also changes the towers that follow.
            if (row == 1) {
                // Lit windows in a grid, some dark.
                for (float wy = 18.0f; wy < h - 14.0f; wy += 22.0f)
                    for (float wx = 8.0f; wx < w - 12.0f; wx += 16.0f)
                        if (next() < 0.42f)
                            block(tower->gameObject(), "Window", {0.0f, 0.0f}, {0.0f, 0.0f}, {wx, wy},
                                  {wx + 7.0f, wy + 10.0f}, {1.0f, 0.82f, 0.45f, 0.85f});
            }
            x += w + (row == 0 ? 6.0f : 2.0f) + next() * 20.0f;
        }
    }
    // The street glow along the bottom.
    block(canvas, "Street", {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 14.0f},
          {0.95f, 0.55f, 0.2f, 0.7f});
}

} // namespace

FrontEndKit::Screen FrontEndKit::screen(const std::string& name, bool withSkyline,
                                        const std::function<void(GameObject&)>& backdrop) {
    GameObject* canvas = GameObject::create(name);
    canvas->addComponent<engine::Canvas>();
    if (withSkyline) skyline(*canvas);
    // The default is an empty function, which would throw if called.
    if (backdrop) backdrop(*canvas);
    GameObject* safe = GameObject::create("SafeArea", &canvas->transform());
    safe->addComponent<engine::RectTransform>()->stretchToParent();
    safe->addComponent<game::ScreenSafeArea>();
    return {canvas, safe};
}

engine::Text* FrontEndKit::label(GameObject& parent, const std::string& name, const std::string& text,
                                 int size, glm::vec2 anchor, glm::vec2 pos, glm::vec2 box, glm::vec4 colour,
                                 engine::TextAnchor align) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->colour = colour;
    t->raycastTarget = false;
    engine::RectTransform& r = t->rectTransform();
    r.setAnchors(anchor, anchor);
    // With the pivot equal to the anchor, a label grows inwards from its corner: anchor (1, 1) and
    // position (-10, -10) put its top right corner 10 units inside the parent's.
    r.setPivot(anchor);
    r.setAnchoredPosition(pos);
    r.setSizeDelta(box);
    return t;
}

GameObject* FrontEndKit::button(GameObject& parent, const std::string& name, const std::string& caption,
                                GameObject& target, const std::string& cls, const std::string& op,
                                glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 face,
                                glm::vec4 ink, int fontSize) {
    GameObject* o = GameObject::create(name, &parent.transform());
    // The rim is the button's own image and the only one here whose raycastTarget is left alone,
    // so it is what the pointer hits.
    auto* rim = o->addComponent<engine::Image>();
    rim->colour = {face.r * 0.45f, face.g * 0.45f, face.b * 0.45f, face.a};
    engine::RectTransform& r = rim->rectTransform();
    r.setAnchors(anchor, anchor);
    r.setPivot(anchor);
    r.setAnchoredPosition(pos);
    r.setSizeDelta(size);
    // The face sits a little high on its rim, so the button reads as a key standing off the screen.
    block(*o, "Face", {0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 6.0f}, {-3.0f, -3.0f}, face);
    // Covers the top 45% of the button, with the face's inset at the sides and top.
    block(*o, "Shine", {0.0f, 0.55f}, {1.0f, 1.0f}, {3.0f, 0.0f}, {-3.0f, -3.0f}, {1.0f, 1.0f, 1.0f, 0.14f});
    auto* button = o->addComponent<engine::Button>();
    button->targetGraphic = rim;
    // The handler is named by text, so renaming the class or method is not caught by the compiler.
    button->onClick.push_back({&target, cls, op, {}});
    // Added last to lie over the face and shine. The lift of 2 roughly follows the face, whose
    // uneven insets (6 below, 3 above) raise its centre by 1.5.
    engine::Text* text = label(*o, "Label", caption, fontSize, {0.5f, 0.5f}, {0.0f, 2.0f}, size, ink);
    (void)text;
    return o;
}

void FrontEndKit::soundObject() {
    // A copy built on a return to the menu removes itself (BGSound); it brings no listener, so the live
    // object stays the only one for the moment both exist.
    const bool first = !game::BGSound::Instance();
    GameObject* o = GameObject::create("ForSound");
    auto* music = o->addComponent<engine::AudioSource>();
    music->clip = MenuMusic::loop();
    music->loop = true;
    music->playOnAwake = false;
    music->volume = 0.7f;
    auto* click = o->addComponent<engine::AudioSource>();
    click->clip = MenuMusic::click();
    click->playOnAwake = false;
    // Uses the answer taken before this object gets its own BGSound; asking after that point could
    // count the new object itself.
    if (first) o->addComponent<engine::AudioListener>();
    auto* bg = o->addComponent<game::BGSound>();
    // The sources are handed over after the component is added, so code that runs during the
    // adding cannot count on them.
    bg->BG_Sound = music;
    bg->BT_Sound = click;
}

void FrontEndKit::serviceObject() {
    GameObject::create("GoogleMobileAdsDemoScript")->addComponent<game::GoogleMobileAdsDemoScript>();
}

} // namespace content
