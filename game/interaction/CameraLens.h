#pragma once
// The first-person camera's lens. It frames the booth on every screen shape: a screen narrower than
// the reference one keeps the reference's horizontal field of view (the view grows taller instead of
// losing the table's sides, the verdict buttons and the held tool), a wider one keeps the reference's
// vertical field. And it gives the closer look: while the right mouse button is held the view narrows
// to `closeLook` of its width, and while two fingers rest outside the joystick it narrows as far as
// they have spread apart (twice the spread, half the width); let go, or open a window, and it
// widens back. Paused (time scale 0), the closer look stands still.
#include "engine/core/Engine.h"

namespace engine {
class Camera;
class Joystick;
} // namespace engine

class CameraLens : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Joystick> joystick; // fingers on it walk: they never pinch
    float referenceFieldOfView = 60;        // vertical, degrees, on a screen of referenceAspect
    float referenceAspect = 16.0f / 9.0f;
    float closeLook = 0.4f;      // the narrowest view, as a fraction of the framed one's width
    float changeSeconds = 0.15f; // how long the mouse's closer look takes to narrow or widen fully

    // The vertical field of view (degrees) that frames the booth on a screen of `aspect` (width over
    // height): the reference one, or wider where the screen is narrower than the reference.
    static float FramedFieldOfView(float referenceFieldOfView, float referenceAspect, float aspect);

    // How far the closer look has narrowed the view: 1 at rest, down to closeLook (a fraction of the
    // tangent of the half-angle, so of the width the view takes in at any distance).
    float Narrowing() const { return narrowing; }
    // Whether the closer look is on its way in or held.
    bool IsLookingCloser() const { return target < 1; }

protected:
    void Start() override;
    // Before the frame is drawn, after the frame's input.
    void LateUpdate() override;

private:
    // The narrowing the input asks for this frame; pinching follows the fingers at once.
    float TargetNarrowing(bool& immediate);
    void Apply();

    float narrowing = 1;
    float target = 1;
    int pinchFingers[2] = {-1, -1};
    float pinchStartSpread = 0;
};
