#pragma once
// What the two loading screens share: the animated "LOADING" label, and the routine that waits a
// moment and then builds the next scene in the background while the label goes on.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <string>

namespace game {

class LoadingScreen : public engine::Behaviour {
public:
    // Seconds of game time before the next scene starts loading.
    float timeToLoadScene = 1.0f;
    engine::Ref<engine::Text> loadingText;

    void Start() override;

protected:
    LoadingScreen(float delay, std::string nextScene)
        : timeToLoadScene(delay), nextScene_(std::move(nextScene)) {}

private:
    engine::Routine LoadingTextAnim();
    engine::Routine LoadNext();
    std::string nextScene_;
};

} // namespace game
