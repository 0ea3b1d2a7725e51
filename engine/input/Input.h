#pragma once
// What the player pressed, pointed at and touched this frame: keys, mouse, named axes, touches, and the
// cursor state the game asks the platform for. Read-only for game code; InputDriver feeds it.
//
// Conventions, in one place:
// - Everything changes only at the Input phase of a frame (Input::Attach hooks it into a World). Within
//   a frame every read gives the same answer.
// - GetKeyDown/GetKeyUp (and the mouse-button versions) are true in exactly one frame per press or
//   release. A press and release that both arrive between two frames read Down in one frame and Up in
//   the next: no tap is lost.
// - Positions are pixels with the origin at the bottom-left of the screen, y up.
// - Axes: "Horizontal" (A/D, Left/Right arrows) and "Vertical" (S/W, Down/Up arrows) are -1, 0 or 1
//   raw; GetAxis smooths them (see AXIS_SENSITIVITY). "Mouse X"/"Mouse Y" are this frame's mouse
//   movement in pixels x 0.1 (positive right/up). "Mouse ScrollWheel" is this frame's vertical wheel
//   movement x 0.1 (positive away from the player). Mouse axes are never smoothed. Any other name
//   reads 0 and logs one warning per name.
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

class World;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen, as seen this frame.
struct Touch {
    int fingerId = 0;      // the id the platform gave the finger; stable while it touches
    Vector2 position;      // pixels, bottom-left origin
    Vector2 deltaPosition; // movement since the previous frame (zero when Began or Stationary)
    TouchPhase phase = TouchPhase::Began;
    float deltaTime = 0; // seconds since the touch's previous change (zero when Began or Stationary)
    int tapCount = 1;    // 2 for the second of two quick taps at one spot, and so on
};

enum class CursorLockMode {
    None,     // free to leave the window
    Locked,   // held in place; only movement is reported (the mouse axes keep working)
    Confined, // kept inside the window
};

class Input {
public:
    static constexpr int MOUSE_BUTTON_COUNT = 5; // 0 left, 1 right, 2 middle, 3 and 4 side buttons
    static constexpr int MAX_TOUCHES = 10;
    static constexpr float MOUSE_AXIS_SCALE = 0.1f;  // "Mouse X"/"Mouse Y" per pixel
    static constexpr float SCROLL_AXIS_SCALE = 0.1f; // "Mouse ScrollWheel" per wheel step
    // GetAxis of a key axis moves toward the pressed direction at this many units per second (and
    // jumps to 0 first when the direction reverses), and back to 0 at AXIS_GRAVITY once released.
    // Measured in unscaled time, so menus work while the game is paused.
    static constexpr float AXIS_SENSITIVITY = 3.0f;
    static constexpr float AXIS_GRAVITY = 3.0f;
    // Two taps count as one multi-tap when the second begins this soon after the first ended, this close.
    static constexpr float MULTI_TAP_SECONDS = 0.5f;
    static constexpr float MULTI_TAP_RADIUS = 40.0f;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button held / pressed this frame.
    static bool AnyKey();
    static bool AnyKeyDown();
    // Text typed this frame (UTF-8), for text fields.
    static std::string_view InputString();

    // Out-of-range buttons read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    // Mouse movement this frame in pixels (also while the cursor is locked).
    static Vector2 MouseDelta();
    // Wheel movement this frame: y positive away from the player, x positive to the right.
    static Vector2 MouseScrollDelta();

    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    // Touches in the order their fingers went down. GetTouch throws std::out_of_range outside
    // [0, TouchCount()).
    static int TouchCount();
    static Touch GetTouch(int index);

    // The game sets these; the backend applies them to the real cursor. A backend whose platform
    // takes the lock away (the window lost focus, the browser released it) reports it through
    // InputDriver::CursorLockLost, and the state reads None from the next frame.
    static CursorLockMode CursorLockState();
    static void SetCursorLockState(CursorLockMode mode);
    static bool CursorVisible();
    static void SetCursorVisible(bool visible);

    // Updates input at the Input phase of every frame of `world`, and of no other world (attaching to
    // a second one leaves the first without input). Attaching twice to one world changes nothing.
    // Detach is safe after the world is gone; a class-wide reset detaches too.
    static void Attach(World& world);
    static void Detach();
    static bool IsAttached();
    // The world input follows, or nullptr.
    static World* AttachedWorld();
};

} // namespace engine
