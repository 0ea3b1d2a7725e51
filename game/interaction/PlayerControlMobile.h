#pragma once
// Touch scheme: fingers swiping outside the on-screen joystick turn the view, the joystick walks the
// body (a half-deflected stick walks at half speed). The scheme this build runs. A drag turns the view
// by its length on the glass: the same angle at any frame rate, and per centimetre alike on every
// screen, whatever its pixel density.
#include "game/interaction/PlayerControlBase.h"

namespace engine {
class Joystick;
}

class PlayerControlMobile : public PlayerControlBase {
public:
    // Designer-set.
    engine::Ref<engine::Joystick> joystick;
    // Degrees per pixel / 2 × REFERENCE_FRAME_RATE on a screen of REFERENCE_DPI: the turn a drag
    // gave when it was scaled by the frame time, at that frame rate.
    float rotationSensivity = 1;

    static constexpr float REFERENCE_FRAME_RATE = 60;
    static constexpr float REFERENCE_DPI = 96;

    // Degrees the view turns for a finger moving one pixel on this screen (either axis), with the
    // player's lookSensitivity and the closer look applied.
    float DegreesPerPixel() const;

    void UpdateControl() override;

private:
    void TouchLook();
};
