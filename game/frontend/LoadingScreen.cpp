#include "game/frontend/LoadingScreen.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace game {

void LoadingScreen::Start() {
    startRoutine("LoadingTextAnim", LoadingTextAnim());
    startRoutine("LoadNext", LoadNext());
}

// "LOADING" with one to five dots, half a second each; then empty, and the next run starts at once.
// One routine going round, rather than each run starting the next: the same label under the same name.
engine::Routine LoadingScreen::LoadingTextAnim() {
    for (;;) {
        if (loadingText) loadingText->text = "LOADING";
        for (int i = 0; i < 5; ++i) {
            if (loadingText) loadingText->text += ".";
            co_await engine::wait(0.5f);
        }
        if (loadingText) loadingText->text.clear();
    }
}

engine::Routine LoadingScreen::LoadNext() {
    co_await engine::wait(timeToLoadScene);
    // The label keeps animating while the scene is built; the engine switches to it when it is ready.
    engine::SceneManager::loadAsync(nextScene_);
}

} // namespace game

using game::LoadingScreen;
DT_REGISTER(LoadingScreen, engine::Behaviour) {
    DT_FIELDS(c, timeToLoadScene, loadingText);
}
