#pragma once
// Where a platform backend (engine/app) and a render backend meet. Open opens the platform backend
// and, when it offers a graphics context, makes the renderer for that context the active render
// backend (the GL renderer on OpenGL ES 3); when the platform backend closes, the renderer lets go
// of the context first and the null renderer is active again. Nothing else makes a renderer for a
// platform backend, so no platform backend names a renderer.
//
//   std::unique_ptr<Backend> backend = BackendRegistry::Create("offscreen", error);
//   if (!Display::Open(*backend, options, error)) ...
//   ...
//   backend->Close();
#include <string>

#include "engine/app/Backend.h"

namespace engine {

class Display {
public:
    // False with `error` naming what failed: the platform (its own message), or a context the
    // renderer cannot run on ("the OpenGL ES context cannot run the renderer: ..."), in which case
    // the backend is closed again.
    static bool Open(Backend& backend, const BackendOptions& options, std::string& error);
};

} // namespace engine
