/*
 * Translates between key codes and their text names in both directions through one table indexed
 * by the enum's numeric value. Position is the only link between a name and its code, so a new key
 * must go at the same place in both lists; the static_assert compares lengths and cannot notice
 * two swapped entries.
 */
#include "engine/input/KeyCode.h"

namespace engine {

namespace {
// In enum order; a static_assert below keeps the two in step.
// clang-format off
constexpr std::string_view NAMES[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "CapsLock",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Quote", "Comma", "Period",
    "Slash", "Backquote",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4", "Keypad5", "Keypad6", "Keypad7", "Keypad8",
    "Keypad9",
    "KeypadEnter", "KeypadPlus", "KeypadMinus", "KeypadMultiply", "KeypadDivide", "KeypadPeriod",
};
// clang-format on
static_assert(sizeof(NAMES) / sizeof(NAMES[0]) == static_cast<size_t>(KEY_CODE_COUNT),
              "every KeyCode needs its name");
} // namespace

std::string_view KeyCodeName(KeyCode key) {
    int i = static_cast<int>(key);
    // Count itself and values cast from outside the enum end up here, which keeps the index below
    // within the table.
    if (i < 0 || i >= KEY_CODE_COUNT) return NAMES[0];
    return NAMES[i];
}

bool ParseKeyCode(std::string_view name, KeyCode& key) {
    // Starting at 1 means the text "None" is reported as not found; on failure `key` keeps its old
    // value.
    for (int i = 1; i < KEY_CODE_COUNT; ++i)
        if (NAMES[i] == name) {
            key = static_cast<KeyCode>(i);
            return true;
        }
    return false;
}

} // namespace engine
