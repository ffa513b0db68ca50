#pragma once
// The cross-promotion poster on the menu: a card with the promoted game's picture (a tap opens its
// store page) and a close button, brought in and out by the clips "Open" and "Close". Put on a menu
// object, it builds its canvas (a scene object of its own, over the menu) and hands the card's player
// and picture to the live service.
#include "engine/anim/Animation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"

namespace game {

class PosterPanel : public engine::Behaviour {
public:
    // Above the menu, below a rewarded video.
    static constexpr int kSortingOrder = 50;
    // The picture fits this box, keeping its proportions.
    static constexpr float kPictureWidth = 620.0f;
    static constexpr float kPictureHeight = 350.0f;

    engine::Ref<engine::Animation> card;
    engine::Ref<engine::RawImage> picture;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::GameObject> frame_;
    engine::Ref<engine::CanvasGroup> dim_;
    const engine::Texture* fitted_ = nullptr;
};

} // namespace game
