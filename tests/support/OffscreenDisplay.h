#pragma once
// The GL display a rendering test draws on: the offscreen backend (or a window) open on a screen of
// `width` × `height`, or null with the reason in `error` where no OpenGL ES 3 context can be made,
// so that the test can skip with it.
#include <memory>
#include <string>

#include "engine/app/sdl/SdlBackend.h"
#include "engine/render/Display.h"

namespace engine::test {

inline std::unique_ptr<SdlBackend> OpenTestDisplay(int width, int height, std::string& error,
                                                   SdlMode mode = SdlMode::Offscreen) {
    auto backend = std::make_unique<SdlBackend>(mode);
    BackendOptions o;
    o.width = width;
    o.height = height;
    if (!Display::Open(*backend, o, error)) return nullptr;
    return backend;
}

} // namespace engine::test
