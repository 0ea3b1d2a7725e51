#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the world's frame loop.
//
//   engine::Coroutine Blink() {
//       co_await engine::WaitForSeconds(1.0f);      // scaled game time (stops at time scale 0)
//       co_await engine::WaitForSecondsRealtime(1); // unscaled time
//       co_await engine::NextFrame();               // the next frame
//       co_await engine::WaitForEndOfFrame();       // after this frame's rendering
//       auto isReady = [&] { return ready; };
//       co_await engine::WaitUntil(isReady);        // a named predicate (see WaitUntil)
//       co_await OtherRoutine();                    // runs it now, continues when it ends
//   }
//   StartCoroutine(Blink());
//
// A routine that throws is logged with its owner and ends; a routine stops with its owner.
#include <cstddef>
#include <functional>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
using std::noop_coroutine;
} // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
using std::experimental::noop_coroutine;
} // namespace engine::co
#endif

// One routine hands over to another (a child starting, a finished child's parent going on) by
// returning the next handle from await_suspend. WebAssembly needs its tail-call extension for that,
// which older browsers lack; built without it, routines resume each other directly instead (the
// stack grows by a routine per hand-over, which the shallow nesting of routines easily allows).
#if !defined(TOLLVANE_CO_DIRECT_RESUME) && defined(__wasm__) && !defined(__wasm_tail_call__)
#define TOLLVANE_CO_DIRECT_RESUME 1
#endif

namespace engine {

class Component;

struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct WaitForEndOfFrame {};
// Pitfall: g++ 12 destroys a lambda that is a temporary of a co_await expression twice, so
// `co_await WaitUntil([p] { ... })` corrupts what the lambda captured. The predicate must be a named
// object: `auto ready = [p] { ... }; co_await WaitUntil(ready);`. Passing a temporary lambda does not
// compile (a moved std::function is accepted: it is left empty, and an empty one is safe to destroy).
struct WaitUntil {
    template <class F, class = std::enable_if_t<std::is_lvalue_reference_v<F>>>
    explicit WaitUntil(F&& p) : predicate(p) {}
    explicit WaitUntil(std::function<bool()>&& p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};
struct WaitWhile {
    template <class F, class = std::enable_if_t<std::is_lvalue_reference_v<F>>>
    explicit WaitWhile(F&& p) : predicate(p) {}
    explicit WaitWhile(std::function<bool()>&& p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
};

namespace detail {
enum class WaitKind { None, Scaled, Unscaled, NextFrame, EndOfFrame, Until, While, Child };
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;     // scaled or unscaled clock value to reach
    long long frame = 0;  // frame in which the wait began
    std::function<bool()> predicate;
};
} // namespace detail

struct ChildAwaiter;

class [[nodiscard]] Coroutine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
#ifdef TOLLVANE_CO_DIRECT_RESUME
        void await_suspend(Handle h) noexcept;
#else
        co::coroutine_handle<> await_suspend(Handle h) noexcept;
#endif
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::WaitState wait;
        Handle child;                        // routine this one is waiting on
        co::coroutine_handle<promise_type> parent;  // routine waiting on this one
        Component* owner = nullptr;
        bool failed = false;
        bool startingInline = false; // direct resume only: run by its parent's co_await, right now

        // Routines start and end all the time: their frames come from freed frames of the same size
        // class, so starting one in a steady frame takes nothing from the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        co::suspend_always await_transform(WaitForSeconds w);
        co::suspend_always await_transform(WaitForSecondsRealtime w);
        co::suspend_always await_transform(NextFrame);
        co::suspend_always await_transform(WaitForEndOfFrame);
        co::suspend_always await_transform(WaitUntil&& w);
        co::suspend_always await_transform(WaitWhile&& w);
        ChildAwaiter await_transform(Coroutine&& c);
    };

    Coroutine() = default;
    Coroutine(Coroutine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = o.handle;
            o.handle = {};
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    Handle Get() const { return handle; }
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    explicit Coroutine(Handle h) : handle(h) {}
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle;
};

// Awaiting a routine from another: the child runs at once; the parent continues when it ends.
struct ChildAwaiter {
    Coroutine child;
    bool await_ready() noexcept { return !child.Valid(); }
#ifdef TOLLVANE_CO_DIRECT_RESUME
    // False when the child finished at once: the parent then goes on without waiting.
    bool await_suspend(Coroutine::Handle parent) noexcept;
#else
    co::coroutine_handle<> await_suspend(Coroutine::Handle parent) noexcept;
#endif
    void await_resume() noexcept {}
};

inline ChildAwaiter Coroutine::promise_type::await_transform(Coroutine&& c) { return ChildAwaiter{std::move(c)}; }

// Identifies a started routine for StopCoroutine; 0 is "none".
using CoroutineId = unsigned long long;

} // namespace engine
