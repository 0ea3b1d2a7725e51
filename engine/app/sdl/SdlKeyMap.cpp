/*
 * Translates one SDL key code into the engine's own, without keeping any state. Runs of
 * consecutive codes are shifted by arithmetic, the rest go through a switch, and what neither
 * catches becomes None. The body is compiled only when TOLLVANE_HAVE_SDL2 is defined.
 */
#include "engine/app/sdl/SdlKeyMap.h"

#if defined(TOLLVANE_HAVE_SDL2)
#include <SDL2/SDL_keycode.h>

namespace engine {

// Takes a plain int32_t, the type behind SDL_Keycode, so the header needs no SDL include. The four
// ranges and the switch cases do not overlap, so their order does not affect the result.
KeyCode SdlKeyMap::FromSdl(int32_t k) {
    // Relies on KeyCode listing A to Z consecutively: SDLK_c is 99 and SDLK_a 97, so c gives A +
    // 2. Reordering the enum would break this silently.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (k - SDLK_0));
    // Stops at F12 because SDL numbers F13 and up in a separate block; those end as None.
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    // SDL places keypad 0 after keypad 9, unlike the digit row, so it has its own case below.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_RETURN:
        return KeyCode::Return;
    case SDLK_ESCAPE:
        return KeyCode::Escape;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_INSERT:
        return KeyCode::Insert;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_UP:
        return KeyCode::ArrowUp;
    case SDLK_DOWN:
        return KeyCode::ArrowDown;
    case SDLK_LEFT:
        return KeyCode::ArrowLeft;
    case SDLK_RIGHT:
        return KeyCode::ArrowRight;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_CAPSLOCK:
        return KeyCode::CapsLock;
    // SDL names punctuation by the unshifted character, so a layout whose key gives another one,
    // such as ö, falls through to None.
    case SDLK_MINUS:
        return KeyCode::Minus;
    case SDLK_EQUALS:
        return KeyCode::Equals;
    case SDLK_LEFTBRACKET:
        return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET:
        return KeyCode::RightBracket;
    case SDLK_BACKSLASH:
        return KeyCode::Backslash;
    case SDLK_SEMICOLON:
        return KeyCode::Semicolon;
    case SDLK_QUOTE:
        return KeyCode::Quote;
    case SDLK_COMMA:
        return KeyCode::Comma;
    case SDLK_PERIOD:
        return KeyCode::Period;
    case SDLK_SLASH:
        return KeyCode::Slash;
    case SDLK_BACKQUOTE:
        return KeyCode::Backquote;
    case SDLK_KP_0:
        return KeyCode::Keypad0;
    case SDLK_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDLK_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDLK_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDLK_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDLK_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDLK_AC_BACK: // the phone's back button or gesture: the way out, as Escape is on a keyboard
        return KeyCode::Escape;
    default:
        return KeyCode::None;
    }
}

} // namespace engine
#endif
