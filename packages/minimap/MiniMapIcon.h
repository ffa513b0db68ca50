#pragma once
// The icon object an item shows on the map: its picture, the pop and fade it plays when it appears,
// and the text a tap on the map would tell about what it marks.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec4.hpp>

#include <string>

namespace engine {
class CanvasGroup;
class Image;
} // namespace engine

namespace packages {

class MiniMapIcon : public engine::Behaviour {
public:
    engine::Ref<engine::Image> image;
    // The template's own colour; an item's colour tints it, so handing the icon on never compounds tints.
    glm::vec4 baseColour{1.0f};
    std::string infoText;

    // The appearance: the icon starts `popScale` times its size and shrinks to it over `popSeconds`,
    // while it stays clear for `fadeDelay` and then fades in over `fadeSeconds` (game time).
    float popScale = 1.8f;
    float popSeconds = 0.3f;
    float fadeDelay = 0.1f;
    float fadeSeconds = 0.25f;

    // Starts the appearance from the beginning.
    void appear();
    // 0 when the appearance has just started, 1 once it is over.
    float appearance() const;

    void Awake() override;
    void Update() override;

private:
    void apply();
    engine::Ref<engine::CanvasGroup> group_;
    float age_ = 1e9f; // seconds since the appearance started; long ago until one starts
};

} // namespace packages
