#include "game/interaction/PlayerControlMobile.h"

#include "engine/input/Input.h"
#include "engine/ui/Joystick.h"

void PlayerControlMobile::UpdateControl() {
    TouchLook();
    engine::Joystick* stick = joystick.Get();
    MoveKeepingInputSize(stick ? stick->Horizontal() : 0.0f, stick ? stick->Vertical() : 0.0f);
    PlaceCamera();
}

void PlayerControlMobile::TouchLook() {
    engine::Joystick* stick = joystick.Get();
    engine::Rect stickRect = stick ? stick->ScreenRect() : engine::Rect();
    float dt = engine::Time::DeltaTime();
    int count = engine::Input::TouchCount();
    for (int i = 0; i < count; ++i) {
        engine::Touch touch = engine::Input::GetTouch(i);
        // Judged by where the finger is now, wherever it began.
        if (stick && stickRect.Contains(touch.position)) continue;
        if (touch.phase != engine::TouchPhase::Moved) continue;
        float scale = rotationSensivity * 2 * dt;
        Look(touch.deltaPosition.x * scale, touch.deltaPosition.y * scale);
    }
}
