/*
 * Opens the platform backend, then builds a GL renderer on its context, closing the backend again
 * if that fails. A closing listener ties the renderer to the context's life.
 */
#include "engine/render/Display.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlRenderBackend.h"

namespace engine {

bool Display::Open(Backend& backend, const BackendOptions& options, std::string& error) {
    if (!backend.Open(options, error)) return false;
    if (backend.Graphics() != GraphicsApi::OpenGLES3) return true;
    std::string glError;
    GlRenderOptions glOptions;
    glOptions.shaderFolder = options.shaderFolder;
    std::unique_ptr<GlRenderBackend> gl = GlRenderBackend::Create(glOptions, glError);
    if (!gl) {
        error = "the OpenGL ES context cannot run the renderer: " + glError;
        backend.Close();
        return false;
    }
    Log::Info(std::string("Display: ") + backend.Name() + " " + std::to_string(options.width) + "x" +
              std::to_string(options.height) + ", " + gl->DriverName());
    // Taken before the move; the listener uses it only to compare identity.
    RenderBackend* renderer = gl.get();
    RenderBackend::SetActive(std::move(gl));
    // Once: a backend opened again gets a listener of its own.
    auto id = std::make_shared<ListenerId>(0);
    *id = backend.onClosing.AddListener([renderer, id, &backend] {
        // A renderer made active since then is left in place.
        if (&RenderBackend::Active() == renderer) RenderBackend::SetActive(nullptr);
        backend.onClosing.RemoveListener(*id);
    });
    return true;
}

} // namespace engine
