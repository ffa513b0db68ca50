#pragma once
// A full-screen texture over everything else whose opacity moves towards dark or clear: mission
// starts, returns to free roam and the friend event fade through it.
#include "engine/core/Component.h"
#include "engine/render/Texture.h"

#include <memory>

namespace game {

class Fading : public engine::Behaviour {
public:
    std::shared_ptr<engine::Texture> fadeOutTexture;
    float fadeSpeed = 0.8f;
    int drawDepth = -1000;
    float alpha = 1.0f;
    float fadeDir = -1.0f;
    bool fade = true;

    void Start() override;
    void OnGUI() override;

    float BeginFade(float direction);
    void EndFade();
    void levelUp();
    void STOPGUI();

private:
    engine::Routine Begin();
};

} // namespace game
