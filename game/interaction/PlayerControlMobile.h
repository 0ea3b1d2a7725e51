#pragma once
// Touch scheme: fingers swiping outside the on-screen joystick turn the view, the joystick walks the
// body (a half-deflected stick walks at half speed). The scheme this build runs.
#include "game/interaction/PlayerControlBase.h"

namespace engine {
class Joystick;
}

class PlayerControlMobile : public PlayerControlBase {
public:
    // Designer-set.
    engine::Ref<engine::Joystick> joystick;
    float rotationSensivity = 1;

    void UpdateControl() override;

private:
    void TouchLook();
};
