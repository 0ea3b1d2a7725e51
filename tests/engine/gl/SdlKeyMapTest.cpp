// SDL key codes to engine keys: the keys the game reads, by their label.
#include <gtest/gtest.h>

#if defined(TOLLVANE_HAVE_SDL2)
#include <SDL2/SDL_keyboard.h>

#include "engine/app/sdl/SdlKeyMap.h"

using namespace engine;

// Runs a table of SDL key codes through SdlKeyMap::FromSdl and compares each result with the
// expected engine key, in builds where TOLLVANE_HAVE_SDL2 is defined.
TEST(SdlKeyMapTest, MapsTheKeysByTheirLabel) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Two SDL codes may share one engine key, as SDLK_ESCAPE and SDLK_AC_BACK do, and
    // SDLK_VOLUMEUP must give None rather than some other key.
    for (Case c : {Case{SDLK_a, KeyCode::A}, Case{SDLK_p, KeyCode::P}, Case{SDLK_z, KeyCode::Z},
                   Case{SDLK_0, KeyCode::Digit0}, Case{SDLK_9, KeyCode::Digit9}, Case{SDLK_F1, KeyCode::F1},
                   Case{SDLK_F11, KeyCode::F11}, Case{SDLK_SPACE, KeyCode::Space},
                   Case{SDLK_ESCAPE, KeyCode::Escape}, Case{SDLK_LEFT, KeyCode::ArrowLeft},
                   Case{SDLK_RSHIFT, KeyCode::RightShift}, Case{SDLK_KP_0, KeyCode::Keypad0},
                   Case{SDLK_KP_9, KeyCode::Keypad9}, Case{SDLK_KP_ENTER, KeyCode::KeypadEnter},
                   Case{SDLK_BACKQUOTE, KeyCode::Backquote}, Case{SDLK_AC_BACK, KeyCode::Escape},
                   Case{SDLK_VOLUMEUP, KeyCode::None}})
        EXPECT_EQ(SdlKeyMap::FromSdl(c.sdl), c.key) << SDL_GetKeyName(c.sdl);
}
#endif
