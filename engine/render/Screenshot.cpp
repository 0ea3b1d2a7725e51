/*
 * Saves the screen to PNG files, either at once through Save or later through a queue that Request
 * fills and WritePending empties. Both ways end in Write, which reads the pixels back from the
 * backend, makes them opaque and encodes them. Save and Request check that the active backend can
 * read the screen; WritePending leaves that to its caller.
 */
#include "engine/render/Screenshot.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/PngFile.h"

namespace engine {

namespace {
// Allocated once and not destroyed, so it can be used during static initialization and shutdown.
std::vector<std::filesystem::path>& Pending() {
    static auto* pending = new std::vector<std::filesystem::path>;
    return *pending;
}
StaticReset gPendingReset([] { Pending().clear(); });

bool Write(RenderBackend& backend, const std::filesystem::path& file, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    backend.ReadScreen(rgba, w, h);
    // The screen has no use for transparency; a PNG viewer would show the desktop through it.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return PngFile::Write(file, w, h, rgba.data(), error);
}
} // namespace

bool Screenshot::Save(const std::filesystem::path& file, std::string& error) {
    RenderBackend& backend = RenderBackend::Active();
    if (!backend.CanReadScreen()) {
        error = std::string("the '") + RenderBackend::Active().Name() +
                "' render backend cannot read the screen (" + file.string() + " not written)";
        return false;
    }
    return Write(backend, file, error);
}

bool Screenshot::Request(const std::filesystem::path& file) {
    if (!RenderBackend::Active().CanReadScreen()) {
        Log::Warning(std::string("Screenshot: the '") + RenderBackend::Active().Name() +
                     "' render backend cannot read the screen; " + file.string() + " is not written");
        return false;
    }
    Pending().push_back(file);
    return true;
}

size_t Screenshot::PendingCount() {
    return Pending().size();
}

// Reads the screen again for each file. A file that fails is logged and dropped with the rest, not
// retried in the next frame.
void Screenshot::WritePending(RenderBackend& backend) {
    auto& pending = Pending();
    if (pending.empty()) return;
    for (const auto& file : pending) {
        std::string error;
        if (Write(backend, file, error))
            Log::Info("Screenshot: " + file.string());
        else
            Log::Error("Screenshot: " + error);
    }
    pending.clear();
}

} // namespace engine
