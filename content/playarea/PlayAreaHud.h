#pragma once
// The play scene's user interface: the head-up display, the prompt at the mission marker and the seven
// panels of the mission controller, each panel an animation player whose one clip slides and fades it in.
#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace game {
class UIManager;
}

namespace content {

class PlayAreaHud {
public:
    // The panels rest this far below their open place, fully transparent, until their clip opens them.
    static constexpr float kClosedOffset = -760.0f;
    static constexpr float kOpenSeconds = 0.35f;
    // A pickup's pop-up rises and fades over this long; the payout hides it after 0.6 s.
    static constexpr float kPopUpSeconds = 0.6f;
    // The panels' own canvas, drawn over the controls' and first to take a touch.
    static constexpr const char* kPanelCanvas = "Panel Canvas";
    static constexpr int kPanelSortingOrder = 10;

    // Builds the canvas and fills every interface field of `ui`; the buttons call `controller`'s
    // operations by name. The money and bullets pop-ups go to the player's trigger logic, when the
    // player (tagged "Player") is already made. Returns the canvas.
    static engine::GameObject* build(game::UIManager& ui, engine::GameObject& controller);

    // A panel: layout rectangle, canvas group, backdrop and an Animation whose default clip `clipName`
    // opens it. Starts in the closed pose.
    static engine::GameObject* panel(engine::GameObject& parent, const std::string& name,
                                     const std::string& clipName);

    // The controls at the wheel on `canvas`, laid out as a phone's driving game lays them out: steering
    // low on the left (beside the joystick's place, which it takes over), the pedals under the right
    // thumb, the handbrake above them, the dashboard between;
    // and the get-in and get-out buttons. Fills the buttons of the vehicle manager on `vehicles` and the
    // fields of its driving input and dashboard; `onFoot` are the controls hidden while driving.
    // Once every control is on `canvas`: gives the controls their icons, and fits this canvas and the
    // panels' inside the screen's safe area at `hudScale` (see HudSafeArea).
    static void finish(engine::GameObject& canvas, float hudScale);

    static void drivingControls(engine::GameObject& canvas, engine::GameObject& vehicles,
                                const std::vector<engine::GameObject*>& onFoot);
};

} // namespace content
