#include "engine/core/Coroutine.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Freed routine frames by size class (steps of 64 bytes up to 4 KiB), each list threaded through the
// frames themselves; larger frames come from the heap each time. Frames are kept for the next
// routine, never given back (there are as many as routines were ever alive at once). Under
// AddressSanitizer every frame goes back to the heap, so that it still sees a use after the end.
#if defined(__SANITIZE_ADDRESS__)
#define TOLLVANE_POOL_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLLVANE_POOL_FRAMES 0
#endif
#endif
#ifndef TOLLVANE_POOL_FRAMES
#define TOLLVANE_POOL_FRAMES 1
#endif
constexpr std::size_t FRAME_STEP = 64, FRAME_CLASSES = 64;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* gFreeFrames[FRAME_CLASSES] = {};

// The class of a frame of `size` bytes (1-based), 0 when it is not pooled.
std::size_t FrameClass(std::size_t size) {
    const std::size_t c = (size + FRAME_STEP - 1) / FRAME_STEP;
    return TOLLVANE_POOL_FRAMES && c > 0 && c <= FRAME_CLASSES ? c : 0;
}

// A routine has ended: the parent waiting on it, if that should go on now.
Coroutine::Handle FinishRoutine(Coroutine::Handle h) {
    auto& p = h.promise();
    if (!p.parent) return {};
    auto parent = p.parent;
    parent.promise().child = {};
    if (p.failed) {
        // A failing child ends the routines waiting on it too.
        for (auto q = parent; q; q = q.promise().parent) q.promise().failed = true;
        return {};
    }
    parent.promise().wait = {};
    return parent;
}

// A routine awaits a child: link them; the child is to run now.
Coroutine::Handle LinkChild(Coroutine::Handle c, Coroutine::Handle parent) {
    c.promise().parent = parent;
    c.promise().owner = parent.promise().owner;
    parent.promise().child = c;
    parent.promise().wait = {detail::WaitKind::Child, 0, Time::FrameCount(), {}};
    return c;
}
} // namespace

void* Coroutine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c == 0) return ::operator new(size);
    if (FreeFrame* f = gFreeFrames[c - 1]) {
        gFreeFrames[c - 1] = f->next;
        return f;
    }
    return ::operator new(c * FRAME_STEP);
}

void Coroutine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c == 0) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = gFreeFrames[c - 1];
    gFreeFrames[c - 1] = f;
}

#ifdef TOLLVANE_CO_DIRECT_RESUME
void Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    const bool inlineStart = h.promise().startingInline;
    Handle parent = FinishRoutine(h);
    // Resuming the parent may destroy this frame (and this awaiter): nothing is touched after it.
    // A child that ends inside its parent's co_await returns there instead (ChildAwaiter).
    if (parent && !inlineStart) parent.resume();
}

bool ChildAwaiter::await_suspend(Coroutine::Handle parent) noexcept {
    Coroutine::Handle c = LinkChild(child.Get(), parent);
    c.promise().startingInline = true;
    c.resume(); // the child runs now, up to its first wait; `child` keeps its frame alive
    c.promise().startingInline = false;
    return !c.done() || c.promise().failed;
}
#else
co::coroutine_handle<> Coroutine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (Handle parent = FinishRoutine(h)) return parent;
    return co::noop_coroutine();
}

co::coroutine_handle<> ChildAwaiter::await_suspend(Coroutine::Handle parent) noexcept {
    return LinkChild(child.Get(), parent); // the child runs now, up to its first wait
}
#endif

void Coroutine::promise_type::unhandled_exception() {
    failed = true;
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string who = owner ? owner->TypeName() : std::string("routine");
    Log::Error("exception in a routine of " + who + ": " + what);
}

co::suspend_always Coroutine::promise_type::await_transform(WaitForSeconds w) {
    wait = {detail::WaitKind::Scaled, Time::TimeSinceStart() + w.seconds, Time::FrameCount(), {}};
    return {};
}
co::suspend_always Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = {detail::WaitKind::Unscaled, Time::UnscaledTime() + w.seconds, Time::FrameCount(), {}};
    return {};
}
co::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait = {detail::WaitKind::NextFrame, 0, Time::FrameCount(), {}};
    return {};
}
co::suspend_always Coroutine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = {detail::WaitKind::EndOfFrame, 0, Time::FrameCount(), {}};
    return {};
}
co::suspend_always Coroutine::promise_type::await_transform(WaitUntil&& w) {
    wait = {detail::WaitKind::Until, 0, Time::FrameCount(), std::move(w.predicate)};
    return {};
}
co::suspend_always Coroutine::promise_type::await_transform(WaitWhile&& w) {
    wait = {detail::WaitKind::While, 0, Time::FrameCount(), std::move(w.predicate)};
    return {};
}

} // namespace engine
