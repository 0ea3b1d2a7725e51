#include "engine/app/MainLoop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <memory>

namespace engine {

#ifdef __EMSCRIPTEN__

namespace {
struct PageLoop {
    std::function<bool()> frame;
    std::function<void()> finish;
};

// Each frame's main-thread time, for the page's own measurements (Module.tollvaneFrames).
// clang-format off
EM_JS(void, tollvane_frame_done, (double started, double ms), {
    var f = Module.tollvaneFrames || (Module.tollvaneFrames = { count: 0, first: 0, times: [] });
    if (f.count++ === 0) f.first = started;
    f.times.push(ms);
    if (f.times.length > 1200) f.times.splice(0, 600);
});
// clang-format on

void PageFrame(void* arg) {
    auto* loop = static_cast<PageLoop*>(arg);
    const double started = emscripten_get_now();
    const bool more = loop->frame();
    tollvane_frame_done(started, emscripten_get_now() - started);
    if (more) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<PageLoop> done(loop);
    done->finish();
}

// clang-format off
EM_JS(int, tollvane_in_page, (), { return typeof window === "object" && typeof document === "object" ? 1 : 0; });
EM_JS(void, tollvane_flush_storage, (), { if (Module.tollvaneFlushStorage) Module.tollvaneFlushStorage(); });
// clang-format on
} // namespace

bool MainLoop::InPage() {
    return tollvane_in_page() != 0;
}

void MainLoop::Run(std::function<bool()> frame, std::function<void()> finish) {
    if (!InPage()) {
        while (frame()) {
        }
        finish();
        return;
    }
    // 0 frames a second: the browser's animation frames. Not simulating an endless loop lets main
    // return (the state lives on the heap, owned by the loop until its last frame).
    emscripten_set_main_loop_arg(&PageFrame, new PageLoop{std::move(frame), std::move(finish)}, 0, 0);
}

void PersistentStorage::Flush() {
    tollvane_flush_storage();
}

#else

bool MainLoop::InPage() {
    return false;
}

void MainLoop::Run(std::function<bool()> frame, std::function<void()> finish) {
    while (frame()) {
    }
    finish();
}

void PersistentStorage::Flush() {}

#endif

} // namespace engine
