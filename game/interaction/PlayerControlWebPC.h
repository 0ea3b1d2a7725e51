#pragma once
// Web page on a computer: like the keyboard and mouse scheme, but the browser can take the cursor
// lock away; the view then stands still until a left click locks the cursor again. Walks at full
// speed whatever the input's size.
#include "game/interaction/PlayerControlBase.h"

class PlayerControlWebPC : public PlayerControlBase {
public:
    // Designer-set.
    float mouseSensitivity = 1;

    // Also locks and hides the cursor.
    void Init(CameraController* cameraController, engine::CharacterController* controller) override;
    void UpdateControl() override;
};
