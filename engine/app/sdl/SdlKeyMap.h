#pragma once
// SDL key codes (SDL_Keycode, the key's meaning in the current layout) to engine KeyCodes, so "P"
// is the key labelled P whatever the keyboard. Keys the engine does not name map to None.
#include <cstdint>

#include "engine/input/KeyCode.h"

namespace engine {

class SdlKeyMap {
public:
    static KeyCode FromSdl(int32_t sdlKeycode);
};

} // namespace engine
