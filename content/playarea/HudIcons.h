#pragma once
// The play screen's pictures, drawn in code from vector shapes (circles, capsules, rounded boxes,
// polygons) into textures: the weapons the selector shows, the glyphs of the fighting and driving
// controls, and the round backing a thumb presses. Each is painted once per size and kept.
#include <memory>

namespace engine {
class Texture;
}

namespace content {

enum class HudIcon {
    Fists,
    Knife,
    Pistol,
    AK47,
    MachineGun,
    Punch,
    Kick,
    Stab,
    Fire,
    Jump,
    Pause,
    Ammo,
    ArrowLeft,
    ArrowRight,
    Gas,
    Brake,
    Handbrake,
    GetIn,
    GetOut,
    Button, // the translucent disc behind a round control
};

class HudIcons {
public:
    // Pixels along each side of a painted icon; the canvas scales it down to the control.
    static constexpr int kSize = 128;

    // The icon's picture (square, transparent round the shape), painted on first use.
    static std::shared_ptr<engine::Texture> texture(HudIcon icon);
    // The share of the picture's pixels the shape covers at all (what tests use to tell a painted icon
    // from an empty one).
    static float coverage(const engine::Texture& picture);
};

} // namespace content
