#include "game/interaction/CameraLens.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "game/ui/WindowStack.h"

using namespace engine;

namespace {
// The right mouse button.
constexpr int CLOSE_LOOK_BUTTON = 1;
// Fingers closer than this (pixels) give no spread to measure from.
constexpr float MIN_SPREAD = 1;
} // namespace

float CameraLens::FramedFieldOfView(float referenceFieldOfView, float referenceAspect, float aspect) {
    if (!(aspect > 0) || !(referenceAspect > 0) || aspect >= referenceAspect) return referenceFieldOfView;
    // The same horizontal half-angle tangent as the reference screen's.
    const float halfWidth = std::tan(referenceFieldOfView * 0.5f * Mathf::DEG2RAD) * referenceAspect;
    return 2 * std::atan(halfWidth / aspect) * Mathf::RAD2DEG;
}

void CameraLens::Start() {
    Apply();
}

void CameraLens::LateUpdate() {
    if (Time::TimeScale() == 0) {
        Apply(); // the screen may still turn
        return;
    }
    bool immediate = false;
    target = TargetNarrowing(immediate);
    const float lowest = std::clamp(closeLook, 0.05f, 1.0f);
    if (immediate) {
        narrowing = target;
    } else {
        const float step = changeSeconds > 0 ? (1 - lowest) / changeSeconds * Time::DeltaTime() : 1;
        narrowing =
            narrowing < target ? std::min(target, narrowing + step) : std::max(target, narrowing - step);
    }
    Apply();
}

float CameraLens::TargetNarrowing(bool& immediate) {
    const float lowest = std::clamp(closeLook, 0.05f, 1.0f);
    if (UI::WindowStack::AnyOpen()) {
        pinchFingers[0] = pinchFingers[1] = -1;
        return 1; // a window takes the fingers and the buttons: the view widens back
    }
    // The first two fingers outside the joystick that are still on the glass.
    const Joystick* stick = joystick.Get();
    const Rect stickRect = stick ? stick->ScreenRect() : Rect();
    Touch fingers[2];
    int found = 0;
    const int count = Input::TouchCount();
    for (int i = 0; i < count && found < 2; ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (stick && stickRect.Contains(t.position)) continue;
        fingers[found++] = t;
    }
    if (found == 2) {
        const Vector2 d = fingers[0].position - fingers[1].position;
        const float spread = std::sqrt(d.x * d.x + d.y * d.y);
        if (pinchFingers[0] != fingers[0].fingerId || pinchFingers[1] != fingers[1].fingerId) {
            // A new pair: its spread now is where the closer look starts from, at the current narrowing.
            pinchFingers[0] = fingers[0].fingerId;
            pinchFingers[1] = fingers[1].fingerId;
            pinchStartSpread = std::max(spread, MIN_SPREAD) * narrowing;
        }
        immediate = true;
        return std::clamp(pinchStartSpread / std::max(spread, MIN_SPREAD), lowest, 1.0f);
    }
    pinchFingers[0] = pinchFingers[1] = -1;
    return Input::GetMouseButton(CLOSE_LOOK_BUTTON) ? lowest : 1.0f;
}

void CameraLens::Apply() {
    Camera* view = camera.Get();
    if (!view) return;
    const float framed = FramedFieldOfView(referenceFieldOfView, referenceAspect, view->Aspect());
    view->fieldOfView = 2 * std::atan(std::tan(framed * 0.5f * Mathf::DEG2RAD) * narrowing) * Mathf::RAD2DEG;
}
