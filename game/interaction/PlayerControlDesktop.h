#pragma once
// Keyboard and mouse scheme: the mouse turns the view (the cursor is locked and hidden), the
// "Horizontal"/"Vertical" keys walk the body.
#include "game/interaction/PlayerControlBase.h"

class PlayerControlDesktop : public PlayerControlBase {
public:
    // Designer-set.
    float mouseSensitivity = 1;

    // Also locks and hides the cursor.
    void Init(CameraController* cameraController, engine::CharacterController* controller) override;
    void UpdateControl() override;
};
