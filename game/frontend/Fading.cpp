/*
 * Moves alpha by fadeDir times fadeSpeed on each OnGUI call and draws the texture with it: -1
 * clears the screen, 1 darkens it.
 */
#include "game/frontend/Fading.h"

#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/GUI.h"

#include <algorithm>

namespace game {

void Fading::Start() {
    fadeDir = -1.0f;
}

void Fading::OnGUI() {
    if (!fade) return;
    alpha = std::clamp(alpha + fadeDir * fadeSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    engine::GUI::color.a = alpha;
    engine::GUI::depth = drawDepth;
    engine::GUI::drawTexture(
        {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())},
        fadeOutTexture);
}

// Returns the rate, not a duration: at 0.8 per second a full fade takes 1 / 0.8 = 1.25 seconds.
float Fading::BeginFade(float direction) {
    fadeDir = direction;
    return fadeSpeed;
}

void Fading::EndFade() {
    fadeDir = 1.0f;
}

void Fading::levelUp() {
    fadeDir = 1.0f;
    startRoutine("Begin", Begin());
}

engine::Routine Fading::Begin() {
    // The wait outlasts the 1.25 seconds a full darkening takes at the default speed, so the
    // screen is dark before it clears.
    co_await engine::wait(1.5f);
    fadeDir = -1.0f;
    stopRoutines("Begin");
}

// Also freezes alpha, because OnGUI returns before updating it.
void Fading::STOPGUI() {
    fade = false;
}

} // namespace game

using game::Fading;
DT_REGISTER(Fading, engine::Behaviour) {
    DT_FIELDS(c, fadeSpeed, drawDepth);
    DT_READ_ONLY(c, alpha);
    DT_FIELDS(c, fadeDir, fade);
    DT_OPS(c, BeginFade, EndFade, levelUp, STOPGUI);
}
