#include "game/services/PosterPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "game/services/PanelStyle.h"

#include <algorithm>

namespace game {

using engine::GameObject;

void PosterPanel::Awake() {
    // A canvas of its own at the top of the scene: under the menu's canvas it would draw in the menu's
    // order, beneath the buttons made after it.
    GameObject* root = GameObject::create("PosterCanvas");
    root->addComponent<engine::Canvas>()->sortingOrder = kSortingOrder;

    // The menu dims behind an open card and takes no taps meanwhile; the dim follows the card's fade.
    GameObject* dim = GameObject::create("PosterDim", &root->transform());
    dim->addComponent<engine::Image>()->colour = {0.0f, 0.0f, 0.0f, 0.55f};
    dim->getComponent<engine::RectTransform>()->stretchToParent();
    auto* dimGroup = dim->addComponent<engine::CanvasGroup>();
    dimGroup->alpha = 0.0f;
    dimGroup->blocksRaycasts = false;
    dim_ = dimGroup;

    GameObject* panel = GameObject::create("Poster", &root->transform());
    panel->addComponent<engine::Image>()->colour = PanelStyle::kPanelColour;
    PanelStyle::place(*panel, {0.5f, 0.5f}, {0.0f, PanelStyle::kClosedOffset},
                      {kPictureWidth + 60.0f, kPictureHeight + 190.0f});
    auto* group = panel->addComponent<engine::CanvasGroup>();
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;
    auto* anim = panel->addComponent<engine::Animation>();
    anim->playAutomatically = false;
    anim->addClip(PanelStyle::slideClip("Open", 0.0f, true));
    anim->addClip(PanelStyle::slideClip("Close", 0.0f, false));
    card = anim;

    PanelStyle::label(*panel, "PosterTitle", "TRY OUR NEW GAME", 30, {0.5f, 1.0f}, {0, -14},
                      {kPictureWidth, 44})
        ->colour = PanelStyle::kAccent;

    // A thin frame round the picture, in the button colour, so the card reads as one tappable thing.
    GameObject* frame = GameObject::create("PosterFrame", &panel->transform());
    auto* frameImage = frame->addComponent<engine::Image>();
    frameImage->colour = PanelStyle::kAccent;
    frameImage->raycastTarget = false;
    PanelStyle::place(*frame, {0.5f, 0.5f}, {0, 14}, {kPictureWidth + 8.0f, kPictureHeight + 8.0f});
    frame_ = frame;

    GameObject* image = GameObject::create("PosterImage", &panel->transform());
    auto* raw = image->addComponent<engine::RawImage>();
    raw->colour = {1.0f, 1.0f, 1.0f, 1.0f};
    PanelStyle::place(*image, {0.5f, 0.5f}, {0, 14}, {kPictureWidth, kPictureHeight});
    picture = raw;
    auto* tap = image->addComponent<engine::Button>();

    engine::Button* get =
        PanelStyle::button(*panel, "PosterGetButton", "GET IT NOW", {0.5f, 0.0f}, {0, 22}, {300, 64});
    engine::Button* close =
        PanelStyle::button(*panel, "ClosePosterButton", "X", {1.0f, 1.0f}, {-12, -12}, {56, 56});

    // The taps go to the service by name, as the scene binds them; with no live service the card
    // never opens, so they are never reached.
    if (GoogleMobileAdsDemoScript* service = GoogleMobileAdsDemoScript::Instance()) {
        GameObject* target = &service->gameObject();
        tap->onClick.push_back({target, "GoogleMobileAdsDemoScript", "PosterClick", {}});
        get->onClick.push_back({target, "GoogleMobileAdsDemoScript", "PosterClick", {}});
        close->onClick.push_back({target, "GoogleMobileAdsDemoScript", "ClosePoster", {}});
        service->bg = anim;
        service->posterImage = raw;
    }
}

void PosterPanel::LateUpdate() {
    if (engine::CanvasGroup* dim = dim_.get(); dim && card)
        if (auto* g = card->gameObject().getComponent<engine::CanvasGroup>()) {
            dim->alpha = g->alpha;
            dim->blocksRaycasts = g->blocksRaycasts;
        }
    engine::RawImage* raw = picture.get();
    if (!raw || raw->texture.get() == fitted_) return;
    fitted_ = raw->texture.get();
    if (!fitted_ || fitted_->width() <= 0 || fitted_->height() <= 0) return;
    // Letterbox rather than stretch: a square icon stays square, a wide banner stays wide.
    const float aspect = static_cast<float>(fitted_->width()) / static_cast<float>(fitted_->height());
    float w = kPictureWidth, h = kPictureWidth / aspect;
    if (h > kPictureHeight) {
        h = kPictureHeight;
        w = kPictureHeight * aspect;
    }
    raw->rectTransform().setSizeDelta({w, h});
    if (GameObject* frame = frame_.get())
        if (auto* r = frame->getComponent<engine::RectTransform>()) r->setSizeDelta({w + 8.0f, h + 8.0f});
}

} // namespace game

using game::PosterPanel;
DT_REGISTER(PosterPanel, engine::Behaviour) {
    DT_FIELDS(c, card, picture);
}
