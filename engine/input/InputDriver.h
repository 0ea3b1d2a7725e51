#pragma once
// The feeding side of Input: what a backend (or a test, or the autoplay bot) calls as the platform
// reports input. Calls queue events; they become visible at the next Input phase, in order, each
// key, mouse button and finger changing at most once per frame (later changes wait a frame, so no
// press, release or tap is lost).
//
// Coordinates are engine screen coordinates: pixels, origin bottom-left, y up. A platform with a
// top-left origin converts (y = Screen::Height() - y) and negates its vertical motion.
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

class InputDriver {
public:
    // A KeyDown for a key already down (the platform's key repeat) and a KeyUp for a key that is up
    // are ignored.
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);
    static void Text(std::string_view utf8);

    // The pointer is now at `position`; the movement from the previous position counts as delta.
    static void MouseMoveTo(Vector2 position);
    // The pointer moved by `delta` (relative motion, as a locked cursor reports it). The position
    // follows unless the cursor is locked.
    static void MouseMoveBy(Vector2 delta);
    static void MouseButton(int button, bool down);
    // Wheel steps: y positive away from the player, x to the right.
    static void Scroll(float dy, float dx = 0);

    // `id` is any number the platform uses for the finger while it touches. At most
    // Input::MAX_TOUCHES fingers at once; further fingers are ignored until one lifts. A touch ends
    // where its last move left it.
    static void TouchBegin(int id, Vector2 position);
    static void TouchMove(int id, Vector2 position);
    static void TouchEnd(int id);
    static void TouchCancel(int id);

    // The platform released the cursor lock on its own (focus loss, the browser's escape key).
    static void CursorLockLost();

    // Lifts every key and mouse button that is (or is queued to be) down and cancels every touch: for
    // when the app loses the platform's attention and would never hear the releases.
    static void ReleaseAll();

    // A screen of the platform's own (a full-screen ad, a system dialog) has the keyboard while
    // captured: held keys are released and key presses and typed text are dropped, as a phone's
    // overlay would take them. Pointer input goes on to the interface, which such a screen covers.
    static void SetKeyboardCaptured(bool captured);
    static bool KeyboardCaptured();

    // Applies the queued events for a new frame. The Input hook of an attached World calls it; call it
    // yourself only when running input without a World. `unscaledDelta` drives axis smoothing and
    // `now` (unscaled seconds) the touch timings.
    static void BeginFrame(float unscaledDelta, double now);

    // Events waiting for the next frame (tests and diagnostics).
    static int PendingEventCount();
};

} // namespace engine
