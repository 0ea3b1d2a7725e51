#include "game/interaction/PlayerControlMobile.h"

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

void PlayerControlMobile::UpdateControl() {
    TouchLook();
    engine::Joystick* stick = joystick.Get();
    MoveKeepingInputSize(stick ? stick->Horizontal() : 0.0f, stick ? stick->Vertical() : 0.0f);
    PlaceCamera();
}

float PlayerControlMobile::DegreesPerPixel() const {
    // A pixel of a denser screen is a shorter stretch of glass: it turns as much less.
    const float dpi = engine::Screen::Dpi();
    const float density = dpi > 0 ? REFERENCE_DPI / dpi : 1.0f;
    return rotationSensivity * 2 / REFERENCE_FRAME_RATE * density * LookScale();
}

void PlayerControlMobile::TouchLook() {
    engine::Joystick* stick = joystick.Get();
    engine::Rect stickRect = stick ? stick->ScreenRect() : engine::Rect();
    const float scale = DegreesPerPixel();
    int count = engine::Input::TouchCount();
    for (int i = 0; i < count; ++i) {
        engine::Touch touch = engine::Input::GetTouch(i);
        // Judged by where the finger is now, wherever it began.
        if (stick && stickRect.Contains(touch.position)) continue;
        if (touch.phase != engine::TouchPhase::Moved) continue;
        Look(touch.deltaPosition.x * scale, touch.deltaPosition.y * scale);
    }
}
