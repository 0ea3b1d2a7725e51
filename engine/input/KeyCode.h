#pragma once
// Keyboard keys as the input layer names them, independent of any platform's scan codes.
#include <string_view>

namespace engine {

// clang-format off
enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    ArrowUp, ArrowDown, ArrowLeft, ArrowRight,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, CapsLock,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash, Backquote,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
    Count // not a key: the number of codes
};
// clang-format on

inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::Count);

// The member name ("F", "Digit1", "ArrowLeft"); "None" for codes out of range.
std::string_view KeyCodeName(KeyCode key);
// The key whose member name is `name` (case-sensitive); false when there is none.
bool ParseKeyCode(std::string_view name, KeyCode& key);

} // namespace engine
