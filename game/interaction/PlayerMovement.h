#pragma once
// The player's body in first person: runs one control scheme every frame, except while the game is
// paused (time scale 0) or a window is up (the help window, any other UI::WindowStack holds the
// player with), when the view and the body stand still. This
// build always runs the touch scheme; the other three are configured alternatives.
#include "engine/core/Engine.h"
#include "game/interaction/CameraController.h"
#include "game/interaction/IPlayerControl.h"
#include "game/interaction/PlayerControlDesktop.h"
#include "game/interaction/PlayerControlMobile.h"
#include "game/interaction/PlayerControlWebMobile.h"
#include "game/interaction/PlayerControlWebPC.h"

namespace UI {
class HelpWindow;
}

class PlayerMovement : public engine::Component {
public:
    // Designer-set. The body's object also carries the character controller.
    engine::Ref<CameraController> cameraController;
    engine::Ref<UI::HelpWindow> helpWindow;
    PlayerControlMobile mobileControl;
    PlayerControlDesktop desktopControl;
    PlayerControlWebPC webPCControl;
    PlayerControlWebMobile webMobileControl;

    // The running scheme (one of the four above), chosen on the first frame.
    IPlayerControl* control = nullptr;

    // The player's look sensitivity (the settings' value; 1 turns as the designer set), for every
    // scheme. Values at or below 0, or not numbers, are refused and keep the current one.
    void SetLookSensitivity(float sensitivity);
    float LookSensitivity() const { return mobileControl.lookSensitivity; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
