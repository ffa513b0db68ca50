/*
 * Builds the play scene's interface as plain game objects. build makes two canvases, one for the
 * controls and one for the panels, and stores the texts, bars and panel animations in the mission
 * controller's UI fields. drivingControls then adds the wheel controls to the first canvas and
 * hands them to the vehicle components. finish comes last, because it finds controls by object
 * name and can dress only those that already exist. Clicks are wired by component and operation
 * name, so those strings, like the object names, must stay in step with the code they refer to.
 */
#include "content/playarea/PlayAreaHud.h"

#include "content/playarea/HudIcons.h"
#include "content/playarea/HudSafeArea.h"
#include "content/shop/AmmoStorePanel.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FilledImage.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/missions/EarnMoney.h"
#include "game/missions/UIManager.h"
#include "game/services/GameZop.h"
#include "game/vehicles/TriggerVehicle.h"
#include "packages/joystick/Joystick.h"
#include "packages/vehicles/VehicleDashboard.h"
#include "packages/vehicles/VehicleDriveInput.h"
#include "packages/vehicles/VehicleManager.h"

namespace content {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using glm::vec2;
using glm::vec4;

const vec4 kPanelColour{0.08f, 0.09f, 0.12f, 0.92f};
const vec4 kButtonColour{0.95f, 0.72f, 0.12f, 1.0f};
const vec4 kDarkText{0.1f, 0.1f, 0.1f, 1.0f};
// A panel's size, with a margin round it, which every screen must show whole.
const vec2 kPanelSize{760.0f, 460.0f};
// Comes to 800 by 500: the 760 by 460 panel with 20 units to spare on each side. finish passes it
// on when it fits the panels' canvas.
const vec2 kPanelFit = kPanelSize + vec2(40.0f, 40.0f);

// A rectangle of `size` whose pivot sits at `anchor` of its parent, moved by `position`.
RectTransform& place(GameObject& o, vec2 anchor, vec2 position, vec2 size) {
    return engine::RectTransform::placeAt(o, anchor, position, size);
}

// The text's own rectangle has its pivot at the anchor, so a label anchored at a corner grows
// inwards from it and `position` is the gap to that corner.
engine::Text* label(GameObject& parent, const std::string& name, const std::string& text, int fontSize,
                    vec2 anchor, vec2 position, vec2 size, TextAnchor align = TextAnchor::MiddleCenter) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = align;
    // Text lets touches through, so a caption lying over a button leaves the press to the button
    // beneath it.
    t->raycastTarget = false;
    place(*o, anchor, position, size);
    return t;
}

// A button whose click calls `operation` on the controller's UIManager; its label is a child "Label".
engine::Button* button(GameObject& parent, const std::string& name, const std::string& caption, vec2 anchor,
                       vec2 position, vec2 size, GameObject& controller, const std::string& operation) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* image = o->addComponent<engine::Image>();
    image->colour = kButtonColour;
    place(*o, anchor, position, size);
    auto* b = o->addComponent<engine::Button>();
    // The target is named by strings: the object, the component on it and the operation. Renaming
    // an operation of UIManager therefore needs the same change here, and the compiler will not
    // point it out.
    b->onClick.push_back({&controller, "UIManager", operation, {}});
    // The child's name matters: roundControl and finish look up "Label" to hide the caption, and
    // build looks it up to fill the prompt's text list.
    engine::Text* text = label(*o, "Label", caption, 24, {0.5f, 0.5f}, {0, 0}, size);
    text->colour = kDarkText;
    return b;
}

// The picture `icon` over the whole of `o` less a margin of `inset` (a share of its size) all round.
engine::Image* iconOn(GameObject& o, HudIcon icon, float inset) {
    GameObject* child = GameObject::create("Icon", &o.transform());
    auto* image = child->addComponent<engine::Image>();
    image->sprite = HudIcons::texture(icon);
    image->preserveAspect = true;
    image->raycastTarget = false;
    auto* r = child->addComponent<RectTransform>();
    // Anchors are shares of the parent, so with zero offsets the icon follows the control's size.
    // An inset of 0.2 spans 0.2 to 0.8, or 60% of each side; on an 84-unit button that is about 50
    // units.
    r->setAnchors({inset, inset}, {1.0f - inset, 1.0f - inset});
    r->setOffsetMin({0.0f, 0.0f});
    r->setOffsetMax({0.0f, 0.0f});
    return image;
}

// Makes `o` a round control a thumb presses: the disc behind, `icon` on it, its caption (kept for the
// scripts and the console, which read it) out of sight.
void roundControl(GameObject& o, HudIcon icon, vec4 disc = vec4(1.0f)) {
    // An object without an Image gets no disc, yet its caption is still hidden and the icon still
    // added.
    if (auto* image = o.getComponent<engine::Image>()) {
        image->sprite = HudIcons::texture(HudIcon::Button);
        image->preserveAspect = true;
        image->colour = disc;
    }
    // The caption is switched off rather than removed, so its text can still be found and read.
    if (engine::Transform* caption = o.transform().find("Label")) caption->gameObject().setActive(false);
    // Each call adds another "Icon" child, so a control should pass through here once.
    iconOn(o, icon, 0.2f);
}

// A round button with an icon whose click calls `operation` on the controller's UIManager.
engine::Button* iconButton(GameObject& parent, const std::string& name, HudIcon icon, vec2 anchor,
                           vec2 position, float side, GameObject& controller, const std::string& operation) {
    GameObject* o = GameObject::create(name, &parent.transform());
    // The Image has to be there before roundControl runs, since that only dresses an Image it
    // finds and does not add one.
    o->addComponent<engine::Image>();
    place(*o, anchor, position, {side, side});
    auto* b = o->addComponent<engine::Button>();
    b->onClick.push_back({&controller, "UIManager", operation, {}});
    roundControl(*o, icon);
    return b;
}

// A button held rather than clicked (a pedal, a steering arrow): its driver reads whether it is down.
engine::Button* pad(GameObject& parent, const std::string& name, HudIcon icon, vec2 anchor, vec2 position,
                    vec2 size, vec4 colour) {
    // Same steps as button, but onClick stays empty and there is no caption. drivingControls hands
    // the returned Button to the driving input, which is what gives the press a meaning.
    GameObject* o = GameObject::create(name, &parent.transform());
    o->addComponent<engine::Image>()->colour = colour;
    place(*o, anchor, position, size);
    auto* b = o->addComponent<engine::Button>();
    iconOn(*o, icon, 0.16f);
    return b;
}

// The object named `name` anywhere under `root`.
GameObject* findUnder(engine::Transform& root, const std::string& name) {
    // Searches depth first: a child is tested before its own descendants, and a whole branch
    // before the next sibling. With duplicate names the first one met in that order wins. The root
    // itself is not tested.
    for (engine::Transform* child : root.children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (GameObject* deeper = findUnder(*child, name)) return deeper;
    }
    // Null means no descendant has the name; callers treat that as nothing to do.
    return nullptr;
}

// Slides the panel's rectangle up from below and fades its group in; a closed group takes no touches.
engine::AnimationClipPtr openingClip(const std::string& name) {
    // Both tracks run the full 0.35 s: y goes from -760 to 0 while alpha goes from 0 to 1. The
    // first keys must match the pose that panel sets, or the panel would jump when the clip
    // starts.
    const float len = PlayAreaHud::kOpenSeconds;
    auto clip = engine::AnimationClip::create(name, len);
    clip->addFloatTrack("anchoredPosition.y", {{0.0f, PlayAreaHud::kClosedOffset}, {len, 0.0f}},
                        [](GameObject& o, float y) {
                            // Only y is animated; x is read back and written unchanged, so the
                            // clip works for a panel placed at any x.
                            if (auto* r = o.getComponent<RectTransform>())
                                r->setAnchoredPosition({r->anchoredPosition().x, y});
                        });
    clip->addFloatTrack("alpha", {{0.0f, 0.0f}, {len, 1.0f}}, [](GameObject& o, float a) {
        if (auto* g = o.getComponent<engine::CanvasGroup>()) {
            g->alpha = a;
            // The two thresholds differ on purpose of effect: at alpha 0.3 the panel already stops
            // touches from reaching what lies below, but its own buttons do not respond until
            // alpha passes 0.5.
            g->interactable = a > 0.5f;
            g->blocksRaycasts = a > 0.01f;
        }
    });
    return clip;
}

// The pop-up's one clip: the figure rises a little and fades as the pop-up hides it.
engine::AnimationClipPtr earnClip(float restY) {
    // The y keys are absolute positions, not offsets, so the clip is made for one resting height.
    // With restY 120 the figure climbs from 120 to 156 in 0.6 s.
    const float len = PlayAreaHud::kPopUpSeconds;
    auto clip = engine::AnimationClip::create("earn", len);
    clip->addFloatTrack("anchoredPosition.y", {{0.0f, restY}, {len, restY + 36.0f}},
                        [](GameObject& o, float y) {
                            if (auto* r = o.getComponent<RectTransform>())
                                r->setAnchoredPosition({r->anchoredPosition().x, y});
                        });
    // Full strength is held for the first 60% (0.36 s) so the figure can be read, then it fades to
    // 0.2. The clip does not end fully transparent, so hiding the text is left to the pop-up.
    clip->addFloatTrack("alpha", {{0.0f, 1.0f}, {len * 0.6f, 1.0f}, {len, 0.2f}}, [](GameObject& o, float a) {
        if (auto* t = o.getComponent<engine::Text>()) t->colour.a = a;
    });
    return clip;
}

// Puts the text, its animation and the EarnMoney logic on one object. The caller gets the
// EarnMoney, which build passes to the player's trigger.
game::EarnMoney* popUp(GameObject& hud, const std::string& name, vec2 position, vec4 colour) {
    engine::Text* text = label(hud, name, "", 34, {0.5f, 0.5f}, position, {420, 50});
    text->colour = colour;
    // Only the Text component is disabled. The object stays active, and with it the Animation and
    // EarnMoney it carries.
    text->setEnabled(false); // shown by each payout, hidden again by the pop-up
    auto* anim = text->gameObject().addComponent<engine::Animation>();
    anim->playAutomatically = false;
    // Takes the same y the label was placed at, so the first key leaves the figure where it rests.
    anim->addClip(earnClip(position.y));
    auto* popup = text->gameObject().addComponent<game::EarnMoney>();
    popup->animation = anim;
    return popup;
}

} // namespace

GameObject* PlayAreaHud::panel(GameObject& parent, const std::string& name, const std::string& clipName) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* backdrop = o->addComponent<engine::Image>();
    backdrop->colour = kPanelColour;
    place(*o, {0.5f, 0.5f}, {0.0f, kClosedOffset}, kPanelSize);
    auto* group = o->addComponent<engine::CanvasGroup>();
    // Alpha and both flags are set by hand to what the clip writes at time 0, because the clip has
    // not run yet. Left at other values, a panel not yet opened could show or catch touches.
    group->alpha = 0.0f;
    group->interactable = false;
    group->blocksRaycasts = false;
    auto* anim = o->addComponent<engine::Animation>();
    // Without this the panel could open by itself; it has to wait until the controller plays the
    // clip.
    anim->playAutomatically = false;
    anim->setClip(openingClip(clipName));
    return o;
}

GameObject* PlayAreaHud::build(game::UIManager& ui, GameObject& controller) {
    GameObject* root = GameObject::create("HUD Canvas");
    root->addComponent<engine::Canvas>();
    GameObject& hud = *root;
    // The panels have a canvas of their own, above the controls': an open panel is drawn over every
    // control and takes the touches over its area, so nothing under it can be pressed through it.
    GameObject* panels = GameObject::create(kPanelCanvas);
    // This canvas is not under the one build returns. finish reaches it by its name, so the name
    // has to stay unique in the scene.
    panels->addComponent<engine::Canvas>()->sortingOrder = kPanelSortingOrder;

    // Anchors are shares of the parent, from (0, 0) at the bottom left to (1, 1) at the top right,
    // and serve as pivots too. Offsets from the top or right edge are therefore negative to move
    // inwards.
    const vec2 top{0.5f, 1.0f}, topLeft{0.0f, 1.0f}, topRight{1.0f, 1.0f}, bottom{0.5f, 0.0f},
        right{1.0f, 0.5f};
    const vec2 centre{0.5f, 0.5f};

    // Head-up display.
    ui.timerText = label(hud, "TimerText", "04:00", 40, top, {0, -16}, {220, 50});
    ui.targetText = label(hud, "TargetText", "", 28, top, {0, -70}, {300, 40});
    // Hidden at the start; the pointer in `ui` is what lets it be switched on later.
    ui.targetText->gameObject().setActive(false);
    ui.rewardText =
        label(hud, "RewardText", "$ 0", 30, topRight, {-110, -20}, {260, 44}, TextAnchor::MiddleRight);
    ui.messageText = label(hud, "MessageText", "", 24, topLeft, {20, -60}, {560, 60}, TextAnchor::UpperLeft);

    // What a pickup pays, over the player's head.
    game::EarnMoney* earnMoney = popUp(hud, "EarnMoneyText", {0, 120}, {0.45f, 1.0f, 0.45f, 1.0f});
    // Rests 50 units above the money figure, which is the height of one text: money covers 95 to
    // 145 and bullets 145 to 195, so both can be read when they start together.
    game::EarnMoney* earnBullets = popUp(hud, "EarnBulletsText", {0, 170}, {1.0f, 0.85f, 0.35f, 1.0f});
    if (GameObject* player = GameObject::findWithTag("Player"))
        if (auto* trigger = player->getComponent<game::TriggerVehicle>()) {
            trigger->earnMoney = earnMoney;
            trigger->earnBullets = earnBullets;
        }

    // The bar is a child stretched over this dark plate, so moving or resizing the plate carries
    // the bar along. Neither takes touches.
    GameObject* lifeBack = GameObject::create("LifeBackground", &hud.transform());
    lifeBack->addComponent<engine::Image>()->colour = {0.15f, 0.15f, 0.15f, 0.8f};
    lifeBack->getComponent<engine::Image>()->raycastTarget = false;
    place(*lifeBack, topLeft, {20, -20}, {300, 26});
    GameObject* life = GameObject::create("LifeBar", &lifeBack->transform());
    auto* fill = life->addComponent<engine::FilledImage>();
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->fillOrigin = 0;
    fill->colour = {0.85f, 0.15f, 0.15f, 1.0f};
    fill->raycastTarget = false;
    fill->rectTransform().stretchToParent();
    ui.lifePlayer = fill;

    // The player walks by the joystick in the lower left, clear of the prompt and the attack controls.
    packages::Joystick::create(hud.transform(), {40.0f, 40.0f});

    iconButton(hud, "PauseButton", HudIcon::Pause, topRight, {-16, -14}, 84, controller, "PauseBT");
    iconButton(hud, "AmmoButton", HudIcon::Ammo, right, {-24, -40}, 96, controller, "AmmoClick");

    // The prompt at the marker: the level's short message over the button that opens the brief.
    GameObject* prompt = GameObject::create("EnterLevel", &hud.transform());
    place(*prompt, bottom, {0, 40}, {520, 150});
    // The list holds two texts in order: the title first, then the button's own caption, added
    // just below once the button exists.
    ui.shortMessageText = {label(*prompt, "PromptTitle", "", 30, top, {0, 0}, {520, 50})};
    engine::Button* start =
        button(*prompt, "MissionButton", "", bottom, {0, 0}, {420, 80}, controller, "ClickLevel");
    // The lookup is not tested for null because button gives each button it makes a child "Label".
    ui.shortMessageText.push_back(
        start->gameObject().transform().find("Label")->gameObject().getComponent<engine::Text>());
    prompt->setActive(false);
    ui.enterLevel = prompt;

    auto panelOf = [&](const char* name, const char* clip) {
        return PlayAreaHud::panel(*panels, name, clip);
    };
    auto title = [&](GameObject& p, const std::string& text) {
        label(p, "Title", text, 40, top, {0, -24}, {700, 60});
    };
    const vec2 row{0.5f, 0.0f};

    GameObject* level = panelOf("LevelPanel", "Level");
    title(*level, "MISSION");
    ui.longMessageText = label(*level, "LongMessageText", "", 26, centre, {0, 20}, {680, 200});
    // The pair sits 150 units either side of the middle. At 240 wide they cover -270 to -30 and 30
    // to 270, leaving a gap of 60 inside the 760-wide panel.
    button(*level, "StartButton", "START", row, {-150, 30}, {240, 70}, controller, "EnterLevel");
    button(*level, "CancelButton", "CANCEL", row, {150, 30}, {240, 70}, controller, "CancelMission");
    // `ui` keeps the panel's Animation rather than its object, as do the other panel fields below,
    // because playing that animation's default clip is what opens the panel.
    ui.LevelCanvas = level->getComponent<engine::Animation>();

    GameObject* pause = panelOf("PausePanel", "PauseOpen");
    title(*pause, "PAUSED");
    button(*pause, "ResumeButton", "RESUME", centre, {0, 40}, {300, 70}, controller, "ResumeBT");
    button(*pause, "RestartButton", "RESTART", row, {-170, 30}, {240, 70}, controller, "RestartBT");
    button(*pause, "PauseHomeButton", "HOME", row, {170, 30}, {240, 70}, controller, "HomeBT");
    // The web-games portal, opened over the paused game ("in game play other game", as its event says).
    controller.addComponent<game::GameZop>();
    engine::Button* games =
        button(*pause, "GameZopButton", "WEB GAMES", centre, {0, -50}, {300, 70}, controller, "GameZopClick");
    // Replaces the whole list rather than adding to it. button has just wired the click to
    // UIManager, and this leaves a single call to the GameZop component added above.
    games->onClick = {{&controller, "GameZop", "GameZopClick", {}}};
    ui.pauseCanvas = pause->getComponent<engine::Animation>();

    GameObject* complete = panelOf("CompletePanel", "Complete");
    title(*complete, "MISSION COMPLETE");
    label(*complete, "RewardCaption", "Reward $", 30, centre, {-110, 40}, {200, 60}, TextAnchor::MiddleRight);
    ui.completedRewardText = label(*complete, "CompletedRewardText", "0", 44, centre, {120, 40}, {220, 60},
                                   TextAnchor::MiddleLeft);
    button(*complete, "NextButton", "NEXT", row, {150, 30}, {240, 70}, controller, "NextClick");
    button(*complete, "RetryButton", "RETRY", row, {-150, 30}, {240, 70}, controller, "RetryClick");
    ui.completedCanvas = complete->getComponent<engine::Animation>();

    GameObject* failed = panelOf("FailedPanel", "failed");
    title(*failed, "MISSION FAILED");
    button(*failed, "RetryFailedButton", "RETRY", row, {-170, 30}, {240, 70}, controller, "RetryFailedClick");
    button(*failed, "FailedHomeButton", "HOME", row, {170, 30}, {240, 70}, controller, "HomeBT");
    engine::Button* video = button(*failed, "WatchVideoButton", "WATCH VIDEO FOR LIFE", centre, {0, 30},
                                   {420, 70}, controller, "WatchVideoLife");
    // Starts hidden while the rest of the panel is ready; `ui.watchVideo` holds the object so the
    // offer can be switched on.
    video->gameObject().setActive(false);
    ui.watchVideo = &video->gameObject();
    ui.failedCanvas = failed->getComponent<engine::Animation>();

    GameObject* ammo = panelOf("AmmoPanel", "store");
    title(*ammo, "AMMUNITION");
    AmmoStorePanel::build(*ammo, controller);
    button(*ammo, "AmmoCancelButton", "CLOSE", row, {0, 30}, {240, 70}, controller, "AmmoCancelClick");
    ui.AmmoCanvas = ammo->getComponent<engine::Animation>();

    GameObject* energy = panelOf("EnergyPanel", "Energy");
    title(*energy, "OUT OF ENERGY");
    button(*energy, "WatchVideoEnergyButton", "WATCH VIDEO FOR TIME", centre, {0, 30}, {420, 70}, controller,
           "WatchVideoEnergy");
    button(*energy, "EnergyHomeButton", "HOME", row, {0, 30}, {240, 70}, controller, "HomeBT");
    ui.EnergyOverCanvas = energy->getComponent<engine::Animation>();

    GameObject* tryAgain = panelOf("TryAgainPanel", "TryAgain");
    title(*tryAgain, "NO VIDEO");
    label(*tryAgain, "TryAgainText", "No video is ready. Try again in a moment.", 26, centre, {0, 20},
          {680, 120});
    button(*tryAgain, "CancelTryAgainButton", "OK", row, {0, 30}, {240, 70}, controller, "CancelTryAgain");
    ui.TryAgainCanvas = tryAgain->getComponent<engine::Animation>();
    // Only the controls' canvas goes back to the caller, to be passed on to drivingControls and
    // finish.
    return root;
}

// The three vehicle components are looked up separately and any of them may be absent. The
// controls are built either way; a missing component just leaves its own fields unfilled.
void PlayAreaHud::drivingControls(GameObject& canvas, GameObject& vehicles,
                                  const std::vector<GameObject*>& onFoot) {
    const vec2 bottomLeft{0.0f, 0.0f}, bottomRight{1.0f, 0.0f}, bottom{0.5f, 0.0f}, right{1.0f, 0.5f};
    auto* manager = vehicles.getComponent<packages::VehicleManager>();
    auto* input = vehicles.getComponent<packages::VehicleDriveInput>();
    auto* dash = vehicles.getComponent<packages::VehicleDashboard>();

    auto managerButton = [&](const char* name, HudIcon icon, const char* operation) {
        GameObject* o = GameObject::create(name, &canvas.transform());
        o->addComponent<engine::Image>();
        // Both buttons take the same spot, so only one should be active at a time, and both start
        // inactive. The spot covers 25 to 135 above the middle of the right edge, clear of the
        // ammunition button, which ends at 8.
        place(*o, right, {-24, 80}, {110, 110});
        auto* b = o->addComponent<engine::Button>();
        b->onClick.push_back({&vehicles, "VehicleManager", operation, {}});
        roundControl(*o, icon, kButtonColour);
        o->setActive(false);
        return o;
    };
    GameObject* getIn = managerButton("GetInVehicleButton", HudIcon::GetIn, "GetInVehicle");
    GameObject* getOut = managerButton("GetOutVehicleButton", HudIcon::GetOut, "GetOutVehicle");
    if (manager) {
        // The manager gets the button objects themselves, so it can show and hide them.
        manager->getInVehicle = getIn;
        manager->getOutVehicle = getOut;
    }

    GameObject* controls = GameObject::create("DrivingControls", &canvas.transform());
    // The zero size is only a start: stretching to the parent makes this group as large as the
    // canvas, so the anchors of its children mean the canvas's corners. It also lets one switch
    // hide all the driving controls.
    place(*controls, {0.5f, 0.5f}, {0, 0}, {0, 0}).stretchToParent();
    const vec4 steerColour{0.15f, 0.17f, 0.22f, 0.55f};
    const vec4 gasColour{0.15f, 0.55f, 0.25f, 0.7f};
    const vec4 brakeColour{0.65f, 0.18f, 0.15f, 0.7f};
    // Counted from the left edge, this arrow covers 360 to 490 and the other 505 to 635, a gap of
    // 15 between them.
    engine::Button* left =
        pad(*controls, "SteerLeftButton", HudIcon::ArrowLeft, bottomLeft, {360, 30}, {130, 130}, steerColour);
    engine::Button* rightTurn = pad(*controls, "SteerRightButton", HudIcon::ArrowRight, bottomLeft, {505, 30},
                                    {130, 130}, steerColour);
    // Counted from the right edge, the accelerator covers 30 to 150 and the brake 170 to 290. The
    // handbrake starts at height 175, just above the brake's top at 160.
    engine::Button* gas =
        pad(*controls, "AccelButton", HudIcon::Gas, bottomRight, {-30, 30}, {120, 190}, gasColour);
    engine::Button* reverse =
        pad(*controls, "BrakeButton", HudIcon::Brake, bottomRight, {-170, 30}, {120, 130}, brakeColour);
    engine::Button* handbrake = pad(*controls, "HandbrakeButton", HudIcon::Handbrake, bottomRight,
                                    {-170, 175}, {120, 80}, steerColour);

    GameObject* dashboard = GameObject::create("Dashboard", &controls->transform());
    dashboard->addComponent<engine::Image>()->colour = {0.05f, 0.06f, 0.08f, 0.6f};
    dashboard->getComponent<engine::Image>()->raycastTarget = false;
    // Shifted 170 right of the middle to clear the steering arrows. On a canvas 1280 units wide it
    // covers 660 to 960, between the right arrow's edge at 635 and the brake's at 990.
    place(*dashboard, bottom, {170, 20}, {300, 110});
    engine::Text* speed = label(*dashboard, "SpeedText", "0 km/h", 40, {0.5f, 1.0f}, {0, -8}, {280, 50});
    engine::Text* gear = label(*dashboard, "GearText", "N", 30, {0.0f, 0.0f}, {14, 12}, {50, 40});
    engine::Text* revs = label(*dashboard, "RpmText", "0 rpm", 22, {1.0f, 0.0f}, {-14, 40}, {200, 30},
                               TextAnchor::MiddleRight);
    GameObject* revBack = GameObject::create("RpmBackground", &dashboard->transform());
    revBack->addComponent<engine::Image>()->colour = {0.2f, 0.2f, 0.2f, 0.9f};
    revBack->getComponent<engine::Image>()->raycastTarget = false;
    place(*revBack, {1.0f, 0.0f}, {-14, 14}, {210, 16});
    GameObject* revFill = GameObject::create("RpmBar", &revBack->transform());
    auto* bar = revFill->addComponent<engine::FilledImage>();
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->colour = {1.0f, 0.55f, 0.1f, 1.0f};
    bar->raycastTarget = false;
    // The bar fills its background plate, so the plate's size alone sets the size of the rev bar.
    bar->rectTransform().stretchToParent();
    // Switched off only after the whole group is built; `input` receives the group below as its
    // drivingControls.
    controls->setActive(false);

    if (input) {
        input->accelButton = gas;
        input->reverseButton = reverse;
        input->leftButton = left;
        input->rightButton = rightTurn;
        input->handbrakeButton = handbrake;
        input->drivingControls = controls;
        // These are appended, not replaced, so calling this twice with the same vehicles would
        // list each control twice.
        for (GameObject* o : onFoot)
            input->onFootControls.emplace_back(o);
    }
    if (dash) {
        dash->panel = dashboard;
        dash->speedText = speed;
        dash->gearText = gear;
        dash->rpmText = revs;
        dash->rpmBar = bar;
    }
}

void PlayAreaHud::finish(GameObject& canvas, float hudScale) {
    // The loadout's controls, made with captions, take their icons: one glance, no reading.
    struct Dress {
        const char* name;
        HudIcon icon;
    };
    // The names must match the objects' names exactly. A control that is not found is passed over,
    // so a loadout without some of them still works. The gun buttons share the steering arrows'
    // pictures.
    const Dress round[] = {
        {"PunchButton", HudIcon::Punch},         {"KickButton", HudIcon::Kick},
        {"KnifeButton", HudIcon::Stab},          {"ShootButton", HudIcon::Fire},
        {"JumpButton", HudIcon::Jump},           {"LeftGunButton", HudIcon::ArrowLeft},
        {"RightGunButton", HudIcon::ArrowRight},
    };
    for (const Dress& d : round)
        if (GameObject* o = findUnder(canvas.transform(), d.name)) roundControl(*o, d.icon);
    // The weapon selector: the picture of the weapon in hand on its own plate, in the place of the word.
    const Dress weapons[] = {{"GunIcon FISTS", HudIcon::Fists},
                             {"GunIcon KNIFE", HudIcon::Knife},
                             {"GunIcon PISTOL", HudIcon::Pistol},
                             {"GunIcon AK-47", HudIcon::AK47},
                             {"GunIcon MG", HudIcon::MachineGun}};
    // Here the picture goes on the object's own Image, not on an "Icon" child, so there is no disc
    // behind it. White keeps the picture's own colours, and 150 by 75 gives it a wide, two-to-one
    // plate.
    for (const Dress& d : weapons)
        if (GameObject* o = findUnder(canvas.transform(), d.name)) {
            auto* image = o->getComponent<engine::Image>();
            image->sprite = HudIcons::texture(d.icon);
            image->preserveAspect = true;
            image->colour = vec4(1.0f);
            if (auto* r = o->getComponent<RectTransform>()) r->setSizeDelta({150.0f, 75.0f});
            if (engine::Transform* caption = o->transform().find("Label"))
                caption->gameObject().setActive(false);
        }
    if (GameObject* lock = findUnder(canvas.transform(), "LockImage")) {
        // Same size as the weapon pictures, so the lock matches the plates.
        if (auto* r = lock->getComponent<RectTransform>()) r->setSizeDelta({150.0f, 75.0f});
    }
    // Fitting comes after the dressing, when the controls have their final sizes.
    HudSafeArea::fit(canvas, hudScale);
    if (GameObject* panels = GameObject::find(kPanelCanvas)) HudSafeArea::fit(*panels, hudScale, kPanelFit);
}

} // namespace content
