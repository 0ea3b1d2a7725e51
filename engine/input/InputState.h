#pragma once
// Internal to engine/input: the state that Input reads and InputDriver writes. Not for game code.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

struct InputEvent {
    enum class Kind : std::uint8_t {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMoveTo,
        MouseMoveBy,
        Scroll,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        CursorLockLost,
    };
    Kind kind;
    int code; // key, button or finger id
    Vector2 value;
};

struct Finger {
    Touch touch;
    double lastChange = 0; // unscaled time of the previous change
};

struct InputState {
    static constexpr size_t QUEUE_RESERVE = 1024;
    static constexpr size_t TEXT_RESERVE = 256;

    // What game code reads, valid for the current frame.
    std::array<bool, KEY_CODE_COUNT> keyHeld{};
    std::array<bool, KEY_CODE_COUNT> keyDown{};
    std::array<bool, KEY_CODE_COUNT> keyUp{};
    std::array<bool, Input::MOUSE_BUTTON_COUNT> mouseHeld{};
    std::array<bool, Input::MOUSE_BUTTON_COUNT> mouseDown{};
    std::array<bool, Input::MOUSE_BUTTON_COUNT> mouseUp{};
    Vector2 mousePosition;
    Vector2 mouseDelta;
    Vector2 scrollDelta;
    std::array<Finger, Input::MAX_TOUCHES> fingers{};
    int fingerCount = 0;
    float smoothHorizontal = 0;
    float smoothVertical = 0;
    std::string inputString;
    CursorLockMode cursorLock = CursorLockMode::None;
    bool cursorVisible = true;

    // The driver's side: events not yet applied, and what the world will look like once they are, so
    // repeats and orphan releases are dropped at the door.
    std::vector<InputEvent> queue;
    std::vector<InputEvent> applying;
    std::string pendingText;
    std::array<bool, KEY_CODE_COUNT> queuedKeyHeld{};
    bool keyboardCaptured = false;
    std::array<bool, Input::MOUSE_BUTTON_COUNT> queuedMouseHeld{};
    std::array<int, Input::MAX_TOUCHES> queuedFingers{};
    int queuedFingerCount = 0;

    // Multi-tap bookkeeping.
    double lastTapEnd = -1e9;
    Vector2 lastTapPosition;
    int lastTapCount = 0;

    std::vector<std::string> warnedAxes;
    World* attached = nullptr;

    InputState();
    void Reset();
};

InputState& GetInputState();

} // namespace engine
