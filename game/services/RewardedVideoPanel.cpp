/*
 * Draws the screen of the desktop's rewarded video, which the ad service itself only times. Awake
 * builds the canvas once and leaves it hidden; Update then polls the service each frame, shows or
 * hides the canvas to match, and moves the bar, the picture and the countdown. The two buttons
 * reach CloseVideo and ClickVideo by name, and these pass the tap to the service. Playback state
 * stays in the service; the panel remembers just what its countdown last showed.
 */
#include "game/services/RewardedVideoPanel.h"

#include "engine/core/Registry.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/PanelStyle.h"
#include "platform/DesktopRewardedAds.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::GameObject;

namespace {

constexpr int kAdvertWidth = 960, kAdvertHeight = 200;
// At the picture's full height of 200, a view of 1120 x 420 covers 1120 / 420 * 200 = 533 of the
// 960 columns, a share of about 0.556. The other 0.444 is the room left for the pan.
constexpr glm::vec2 kVideoSize{1120.0f, 420.0f};
// The part of the picture's width in view, so it shows in its own proportions.
constexpr float kViewWidth = kVideoSize.x / kVideoSize.y * kAdvertHeight / kAdvertWidth;

// The advert's picture: a city skyline at dusk with lit windows, wider than the screen shows so the
// video can pan across it.
std::shared_ptr<engine::Texture> advertPicture() {
    // Painted on the first call and shared afterwards; the static pointer keeps the texture for
    // the rest of the process.
    static const std::shared_ptr<engine::Texture> picture = [] {
        constexpr int w = kAdvertWidth, h = kAdvertHeight;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
        // Writes one opaque pixel, with row 0 at the top of the scene. Colours are clamped, as the
        // sun's glow may push a channel past 1, but x and y are not: callers must stay inside the
        // picture.
        auto put = [&](int x, int y, float r, float g, float b) {
            const std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
            px[i] = static_cast<std::uint8_t>(std::clamp(r, 0.0f, 1.0f) * 255.0f);
            px[i + 1] = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f);
            px[i + 2] = static_cast<std::uint8_t>(std::clamp(b, 0.0f, 1.0f) * 255.0f);
            px[i + 3] = 255;
        };
        // Sky: deep blue above, orange at the horizon.
        for (int y = 0; y < h; ++y) {
            // Squaring t holds the blue high up and gathers the orange near the bottom: red is
            // 0.10 at the top, about 0.31 halfway and 0.95 in the last row.
            const float t = static_cast<float>(y) / static_cast<float>(h - 1);
            for (int x = 0; x < w; ++x)
                put(x, y, 0.10f + 0.85f * t * t, 0.08f + 0.40f * t * t, 0.22f + 0.10f * t);
        }
        // A low sun behind the towers.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = static_cast<float>(x - 400), dy = static_cast<float>(y - 62);
                const float d2 = dx * dx + dy * dy;
                if (d2 < 26.0f * 26.0f)
                    put(x, y, 1.0f, 0.80f, 0.40f);
                else if (d2 < 44.0f * 44.0f) {
                    // A soft glow round the sun.
                    const float glow = 0.35f * (1.0f - (std::sqrt(d2) - 26.0f) / 18.0f);
                    // The glow is added to the sky already painted there, so the sky has to come
                    // first. It falls from 0.35 at radius 26 to nothing at 44; at 35 it is 0.175.
                    const std::size_t i = static_cast<std::size_t>((y * w + x) * 4);
                    put(x, y, px[i] / 255.0f + glow, px[i + 1] / 255.0f + glow * 0.6f,
                        px[i + 2] / 255.0f + glow * 0.2f);
                }
            }
        // Towers: a fixed pseudo-random row, darker in front, with lit windows.
        std::uint32_t seed = 0x2f6b1d3u;
        // A linear congruential generator on a fixed seed, so the skyline is the same in every
        // run. Unsigned overflow wraps by definition, and the shift drops the low bits, which are
        // the least random in such a generator.
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        // The paler back row is painted first, then the darker front row over it. Back towers
        // start at rows 95 to 144, front ones at 110 to 159.
        for (int layer = 0; layer < 2; ++layer) {
            const float shade = layer == 0 ? 0.16f : 0.07f;
            for (int x = 0; x < w;) {
                // Widths run from 22 to 59, the last three columns being left unpainted as a gap.
                // The minimum below clips the final tower at the picture's edge.
                const int width = 22 + static_cast<int>(next() % 38);
                const int top = (layer == 0 ? 95 : 110) + static_cast<int>(next() % 50);
                for (int bx = x; bx < std::min(w, x + width - 3); ++bx)
                    for (int y = top; y < h; ++y) {
                        // Windows are two columns wide in every seven and three rows high in every
                        // nine, clear of the tower's sides. The random draw stands last so that it
                        // is made for window pixels alone, about one in five of which stays dark;
                        // moving it would shift the sequence and change every later tower.
                        const bool window = layer == 1 && (bx - x) % 7 >= 3 && (bx - x) % 7 <= 4 &&
                                            (y - top) % 9 >= 3 && (y - top) % 9 <= 5 && bx > x + 2 &&
                                            bx < x + width - 5 && (next() % 5) != 0;
                        if (window)
                            put(bx, y, 1.0f, 0.85f, 0.45f);
                        else
                            put(bx, y, shade, shade, shade + 0.05f);
                    }
                x += width;
            }
        }
        // The street: a dark band with a yellow centre line.
        for (int y = h - 14; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(x, y, 0.05f, 0.05f, 0.06f);
        // Twelve columns painted, twelve left dark, along row 193.
        for (int x = 0; x < w; ++x)
            if (x % 24 < 12) put(x, h - 7, 0.95f, 0.72f, 0.12f);
        return std::make_shared<engine::Texture>(w, h, std::move(px), "rewarded video advert");
    }();
    return picture;
}

// A coloured rectangle that ignores touches; those fall through to the backdrop, which stops them.
GameObject* plain(GameObject& parent, const std::string& name, glm::vec4 colour) {
    GameObject* o = GameObject::create(name, &parent.transform());
    auto* image = o->addComponent<engine::Image>();
    image->colour = colour;
    image->raycastTarget = false;
    return o;
}

} // namespace

// Null when the running ad service is not the desktop one; the callers test for that.
platform::DesktopRewardedAds* RewardedVideoPanel::desktopAds() {
    return dynamic_cast<platform::DesktopRewardedAds*>(&platform::Platform::ads());
}

void RewardedVideoPanel::Awake() {
    // Made a child of this component's object, so it lasts as long as the service that carries the
    // panel and follows it from scene to scene.
    GameObject* root = GameObject::create("RewardedVideoCanvas", &gameObject().transform());
    root->addComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    screen = root;

    // The whole screen, so no touch reaches the game below while a video plays.
    GameObject* backdrop = GameObject::create("RewardedVideoBackdrop", &root->transform());
    backdrop->addComponent<engine::Image>()->colour = {0.02f, 0.02f, 0.03f, 1.0f};
    backdrop->getComponent<engine::RectTransform>()->stretchToParent();

    GameObject* video = GameObject::create("RewardedVideoPicture", &root->transform());
    auto* raw = video->addComponent<engine::RawImage>();
    raw->texture = advertPicture();
    raw->raycastTarget = false;
    PanelStyle::place(*video, {0.5f, 0.5f}, {0, 30}, kVideoSize);
    picture = raw;

    GameObject* banner = plain(*root, "RewardedVideoBanner", PanelStyle::kPanelColour);
    PanelStyle::place(*banner, {0.5f, 0.5f}, {0, -235}, {1120, 96});
    PanelStyle::label(*banner, "RewardedVideoTitle", "DOWNTOWN GAMES", 34, {0.0f, 0.5f}, {24, 14}, {600, 44})
        ->colour = PanelStyle::kAccent;
    PanelStyle::label(*banner, "RewardedVideoTagline", "More cities to take. Free on your phone.", 22,
                      {0.0f, 0.5f}, {24, -22}, {600, 32});

    engine::Button* learn = PanelStyle::button(*banner, "RewardedVideoLearnMore", "LEARN MORE", {1.0f, 0.5f},
                                               {-20, 0}, {240, 62});
    // The target is found by these strings, which must match the class and method names registered
    // at the end.
    learn->onClick.push_back({&gameObject(), "RewardedVideoPanel", "ClickVideo", {}});

    // Reward countdown in a dark pill at the top left; the close button at the top right.
    GameObject* pill = plain(*root, "RewardedVideoCounter", {0.0f, 0.0f, 0.0f, 0.7f});
    PanelStyle::place(*pill, {0.0f, 1.0f}, {24, -20}, {300, 56});
    countdownText =
        PanelStyle::label(*pill, "RewardedVideoCountdown", "", 28, {0.5f, 0.5f}, {0, 0}, {300, 56});
    engine::Button* close =
        PanelStyle::button(*root, "RewardedVideoClose", "X", {1.0f, 1.0f}, {-24, -20}, {64, 64});
    close->onClick.push_back({&gameObject(), "RewardedVideoPanel", "CloseVideo", {}});

    GameObject* track = plain(*root, "RewardedVideoTrack", {1.0f, 1.0f, 1.0f, 0.18f});
    PanelStyle::place(*track, {0.5f, 0.0f}, {0, 24}, {1232, 8});
    GameObject* bar = GameObject::create("RewardedVideoProgress", &track->transform());
    auto* fill = bar->addComponent<engine::FilledImage>();
    fill->fillMethod = engine::FillMethod::Horizontal;
    fill->colour = PanelStyle::kAccent;
    fill->raycastTarget = false;
    fill->rectTransform().stretchToParent();
    fill->setFillAmount(0.0f);
    progress = fill;

    // Hides the child canvas and not the component's own object, so Update keeps running and can
    // show it again.
    root->setActive(false);
}

void RewardedVideoPanel::Update() {
    GameObject* root = screen.get();
    if (!root) return;
    platform::DesktopRewardedAds* ads = desktopAds();
    const bool showing = ads && ads->isPlaying();
    if (root->activeSelf() != showing) {
        root->setActive(showing);
        // Marks the countdown as not yet written, so a new video does not begin with the previous
        // one's text.
        shownSeconds_ = -1;
    }
    if (!showing) return;

    const float played = ads->secondsPlayed();
    // The floor prevents a division by zero if the video's length is set to 0. With 5 of 20
    // seconds played, the bar stands at 0.25 and the view starts at 0.444 * 0.25 = 0.111 of the
    // picture's width; at the end it starts at 0.444 and stops exactly at the right edge.
    const float length = std::max(ads->timing().videoSeconds, 1e-3f);
    if (engine::FilledImage* bar = progress.get()) bar->setFillAmount(played / length);
    // The "video": a slow pan across the skyline, over real time as the game's clock is stopped.
    if (engine::RawImage* raw = picture.get())
        raw->uvRect = {(1.0f - kViewWidth) * std::min(played / length, 1.0f), 0.0f, kViewWidth, 1.0f};

    const int seconds = ads->secondsLeft();
    const bool earned = ads->rewardEarned();
    // The text is rebuilt when the whole second or the earned state changes, not on every frame.
    if (engine::Text* t = countdownText.get(); t && (seconds != shownSeconds_ || earned != shownEarned_)) {
        t->text = earned ? "Reward earned" : "Reward in " + std::to_string(seconds);
        shownSeconds_ = seconds;
        shownEarned_ = earned;
    }
}

// Leaves the canvas alone: Update hides it once the service reports that nothing is playing.
void RewardedVideoPanel::CloseVideo() {
    if (platform::DesktopRewardedAds* ads = desktopAds()) ads->closeVideo();
}

void RewardedVideoPanel::ClickVideo() {
    if (platform::DesktopRewardedAds* ads = desktopAds()) ads->clickVideo();
}

} // namespace game

using game::RewardedVideoPanel;
DT_REGISTER(RewardedVideoPanel, engine::Behaviour) {
    DT_FIELDS(c, screen, countdownText, progress, picture);
    DT_OPS(c, CloseVideo, ClickVideo);
}
