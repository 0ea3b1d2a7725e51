#pragma once
// Screenshots of the screen as PNG files, from whatever render backend can read the screen
// (RenderBackend::CanReadScreen: the GL one); with any other active backend both calls refuse with
// a warning (headless runs have no pixels to save).
//   Screenshot::Request(dir / "start.png");   // written once the next frame is drawn
#include <filesystem>
#include <string>

namespace engine {

class RenderBackend;

class Screenshot {
public:
    // Writes the back buffer now. Call it after the frame is drawn and before it is presented (an
    // end-of-frame routine), or it holds the previous frame or nothing. False with `error`.
    static bool Save(const std::filesystem::path& file, std::string& error);
    // Queues a screenshot of the next frame drawn: written after its interface, before Present.
    // False (with a warning) when the active backend cannot read the screen.
    static bool Request(const std::filesystem::path& file);
    static size_t PendingCount();

    // Backend side: a backend that can read the screen writes the queued screenshots at the end of
    // each frame it draws.
    static void WritePending(RenderBackend& backend);
};

} // namespace engine
