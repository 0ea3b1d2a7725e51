#include "engine/core/Coroutine.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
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
