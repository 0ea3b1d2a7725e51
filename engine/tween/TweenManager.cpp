/*
 * Keeps tween records in a pool and moves the live ones forward by a time step per pass. The frame
 * hook or a manual update enters Advance, which sends each due root through Guarded to
 * AdvanceRoot; that starts it, applies its value or finishes it. A sequence is one root that
 * drives its nested records from a sorted event list. Steps that can run callbacks return whether
 * the root survived, and callers stop at once on false. While the busy counter is above zero, dead
 * records keep their slots; Flush recycles them afterwards.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenPool.h"

namespace engine {

namespace detail {

namespace {

// Length of an endless tween, and the time given to GotoSequence to make every remaining event
// due.
constexpr double FOREVER = std::numeric_limits<double>::infinity();

// Makes existing handles to the record stale. Zero is skipped on wrap-around because Resolve
// treats generation 0 as a handle that was never live.
void Bump(TweenNode& n) {
    if (++n.generation == 0) n.generation = 1;
}

// Runs a callback of a record. It is moved out while it runs, so that a callback replacing itself
// (OnUpdate setting a new OnUpdate) never destroys the function that is executing.
void Invoke(std::function<void()>& fn, const char* what) {
    if (!fn) return;
    std::function<void()> running = std::move(fn);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; the test
    // after the call relies on that.
    fn = nullptr;
    try {
        running();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween ") + what + " threw: " + e.what());
    } catch (...) {
        Log::Error(std::string("tween ") + what + " threw an unknown exception");
    }
    // The old function goes back only if the callback left the slot empty; one it installed itself
    // wins.
    if (!fn) fn = std::move(running);
}

// A reference that was set but no longer resolves means its object was destroyed. One that was
// never set does not count against the tween.
bool TargetsAlive(const TweenNode& n) {
    if (n.transform.Raw() && !n.transform.Get()) return false;
    if (n.target.Raw() && !n.target.Get()) return false;
    return true;
}

// The component order x, y, z, w must match the one Capture stores.
Quaternion ToQuaternion(const float* v) {
    return {v[0], v[1], v[2], v[3]};
}

// Slerp that follows the back curves outside [0, 1].
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Quaternion::Dot(a, b);
    // A quaternion and its negation are the same rotation, so flipping one end when the dot
    // product is negative takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) approach zero, and the weights below divide by it. A
    // normalised linear blend is used instead, which also keeps a dot product rounded above 1 away
    // from acos.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    // With t outside [0, 1] one weight turns negative, which gives the overshoot: at t = 1.1, wa
    // is sin(-0.1 * theta) / s.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

void Store(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Reads the starting value into `from`. The transform is used unchecked, so TargetsAlive must have
// passed first, as it has on each path to StartNode. A getter that throws is caught in Guarded.
void Capture(TweenNode& n) {
    Transform* t = n.transform.Get();
    switch (n.property) {
    case TweenProperty::None:
        break;
    case TweenProperty::LocalPosition:
        Store(n.from, t->LocalPosition());
        break;
    case TweenProperty::LocalPositionY:
        n.from[0] = t->LocalPosition().y;
        break;
    case TweenProperty::Position:
        Store(n.from, t->Position());
        break;
    case TweenProperty::LocalScale:
        Store(n.from, t->LocalScale());
        break;
    case TweenProperty::LocalRotation: {
        Quaternion q = t->LocalRotation();
        n.from[0] = q.x;
        n.from[1] = q.y;
        n.from[2] = q.z;
        n.from[3] = q.w;
        break;
    }
    case TweenProperty::LocalEulerAngles:
        Store(n.from, t->LocalEulerAngles());
        break;
    case TweenProperty::Custom:
        n.getter(n.from);
        break;
    }
}

void Write(TweenNode& n, const float* v) {
    Transform* t = n.transform.Get();
    const Vector3 v3{v[0], v[1], v[2]};
    switch (n.property) {
    case TweenProperty::None:
        break;
    case TweenProperty::LocalPosition:
        t->SetLocalPosition(v3);
        break;
    case TweenProperty::LocalPositionY: {
        // The position is read again on every write and only y replaced, so changes others make to
        // x and z survive.
        Vector3 p = t->LocalPosition();
        p.y = v[0];
        t->SetLocalPosition(p);
        break;
    }
    case TweenProperty::Position:
        t->SetPosition(v3);
        break;
    case TweenProperty::LocalScale:
        t->SetLocalScale(v3);
        break;
    case TweenProperty::LocalRotation:
        t->SetLocalRotation(ToQuaternion(v));
        break;
    case TweenProperty::LocalEulerAngles:
        t->SetLocalEulerAngles(v3);
        break;
    case TweenProperty::Custom:
        n.setter(v);
        break;
    }
}

// Blends from start to end by an already eased fraction, which may lie outside [0, 1]. From 2 to 6
// at 0.25 gives 3. Rotations need the slerp; other properties are blended per component.
void ApplyFraction(TweenNode& n, float eased) {
    float v[4];
    if (n.property == TweenProperty::LocalRotation) {
        Quaternion q = SlerpUnclamped(ToQuaternion(n.from), ToQuaternion(n.to), eased);
        v[0] = q.x;
        v[1] = q.y;
        v[2] = q.z;
        v[3] = q.w;
    } else {
        for (int c = 0; c < n.components; ++c)
            v[c] = n.from[c] + (n.to[c] - n.from[c]) * eased;
    }
    Write(n, v);
}

// The value at `t` seconds after the start, loops included (t is before the end).
void ApplyAt(TweenNode& n, double t) {
    if (n.property == TweenProperty::None) return;
    // A zero duration skips the division below and uses the end of the curve.
    float f = 1.0f;
    bool backwards = false;
    if (n.duration > 0) {
        // Splits the time into whole loops and a rest. With a duration of 2 and t = 2.5, loop is
        // 1, local is 0.5 and f is 0.25; a yoyo is then on its way back and f becomes 0.75.
        double loop = std::floor(std::max(0.0, t) / n.duration);
        double local = std::max(0.0, t) - loop * n.duration;
        f = static_cast<float>(local / n.duration);
        backwards = n.loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1;
    }
    // Flipped before easing, so the way back retraces the same curve in reverse.
    if (backwards) f = 1.0f - f;
    ApplyFraction(n, EaseValue(n.ease, f));
}

// The exact end value (the start value after an even number of yoyo loops).
void ApplyFinal(TweenNode& n) {
    if (n.property == TweenProperty::None) return;
    // Two yoyo loops end at `from`, three at `to`. An endless tween that is told to complete ends
    // at `to`.
    bool backwards = n.loopType == LoopType::Yoyo && n.loops > 0 && n.loops % 2 == 0;
    Write(n, backwards ? n.from : n.to);
}

// A plain function whose address Attach and Detach both use to find the hook entry again.
void Hook(void*) {
    Runtime().OnHook();
}

StaticReset gReset([] { Runtime().Reset(); });

} // namespace

// Built on first use, so static initialisers may call it in any order.
TweenRuntime& Runtime() {
    static TweenRuntime runtime;
    return runtime;
}

// ---- pool ----------------------------------------------------------------------------------

TweenNode* TweenRuntime::Resolve(uint32_t index, uint32_t generation) {
    // A handle is good only if its generation still matches and the record is a live root or
    // nested one. Ending a record bumps its generation, so an old handle fails even after the slot
    // has been reused.
    if (generation == 0 || index >= count) return nullptr;
    TweenNode& n = At(index);
    if (n.generation != generation) return nullptr;
    if (n.state != NodeState::Root && n.state != NodeState::Nested) return nullptr;
    return &n;
}

// Adds whole chunks until at least `nodes` records exist: from an empty pool, 100 gives 128.
// Existing records do not move, so references to them stay valid.
void TweenRuntime::Grow(size_t nodes) {
    if (nodes <= count) return;
    const uint32_t first = count;
    while (count < nodes) {
        chunks.push_back(std::make_unique<TweenNode[]>(CHUNK));
        count += CHUNK;
    }
    // Every list holds at most one entry per record: sized here, they never grow in a frame.
    freeList.reserve(count);
    active.reserve(count);
    dead.reserve(count);
    // Pushed from high to low, so that NewNode, which takes from the back, hands out the lowest
    // new index first.
    for (uint32_t i = count; i-- > first;)
        freeList.push_back(i);
}

// Takes a free slot and resets what its last user left behind. The generation is deliberately left
// alone: it was bumped when that user died, and resetting it could bring old handles back to life.
uint32_t TweenRuntime::NewNode(bool sequence) {
    if (freeList.empty()) Grow(count + CHUNK);
    uint32_t index = freeList.back();
    freeList.pop_back();
    TweenNode& n = At(index);
    n.state = NodeState::Root;
    n.isSequence = sequence;
    n.started = false;
    n.paused = false;
    n.unscaled = false;
    n.property = TweenProperty::None;
    n.components = 0;
    n.ease = defaultEase;
    n.loopType = LoopType::Restart;
    n.loops = 1;
    n.delay = 0;
    n.duration = 0;
    n.delayLeft = 0;
    n.position = 0;
    // Advance compares these two stamps to hold back a tween made in the current frame or during
    // the current pass.
    n.createdFrame = Time::FrameCount();
    n.createdSerial = serial;
    n.parent = NO_NODE;
    n.transform = nullptr;
    n.target = nullptr;
    n.getter = nullptr;
    n.setter = nullptr;
    n.onComplete = nullptr;
    n.onUpdate = nullptr;
    n.items.clear();
    n.events.clear();
    n.cursor = 0;
    n.length = 0;
    n.lastAppendStart = 0;
    active.push_back(index);
    EnsureAttached();
    return index;
}

// Playing time without the delay: 0.5 s played 4 times is 2 s.
double TweenRuntime::Length(const TweenNode& n) {
    if (n.isSequence) return n.length;
    if (n.loops < 0) return FOREVER;
    return static_cast<double>(n.duration) * n.loops;
}

// Marks a whole tree dead without freeing it. Nested tweens that already finished were bumped then
// and are not bumped again.
void TweenRuntime::MarkDead(uint32_t index) {
    TweenNode& n = At(index);
    if (n.isSequence)
        for (const SequenceItem& item : n.items)
            if (item.node != NO_NODE) MarkDead(item.node);
    if (n.state != NodeState::Dead) {
        n.state = NodeState::Dead;
        Bump(n);
    }
}

// The state check makes a second kill harmless and keeps a root from entering `dead` twice, which
// would put its slot in the free list twice. Nested records are not listed; they are freed with
// their root.
void TweenRuntime::KillRoot(uint32_t index) {
    if (At(index).state != NodeState::Root) return;
    MarkDead(index);
    dead.push_back(index);
}

// Drops what a node holds (callbacks, targets, its sequence items), keeping the vectors' capacity.
void TweenRuntime::ClearNode(TweenNode& n) {
    n.items.clear();
    n.events.clear();
    n.getter = nullptr;
    n.setter = nullptr;
    n.onComplete = nullptr;
    n.onUpdate = nullptr;
    n.transform = nullptr;
    n.target = nullptr;
}

// Children go first, because ClearNode empties the item list that leads to them.
void TweenRuntime::FreeTree(uint32_t index) {
    TweenNode& n = At(index);
    for (const SequenceItem& item : n.items)
        if (item.node != NO_NODE) FreeTree(item.node);
    ClearNode(n);
    n.state = NodeState::Free;
    freeList.push_back(index);
}

void TweenRuntime::Flush() {
    // A caller further up the stack may still hold a reference to a record, so freeing waits for
    // the outermost one.
    if (busy > 0) return;
    // The active list is compacted before any slot goes back to the pool, so a reused slot never
    // appears in it twice.
    size_t kept = 0;
    for (uint32_t index : active)
        if (At(index).state == NodeState::Root) active[kept++] = index;
    active.resize(kept);
    for (uint32_t index : dead)
        FreeTree(index);
    dead.clear();
}

// Returns every record to the pool at once, live or dead, but keeps the chunks. Generations are
// bumped rather than reset, so handles from before stay inactive.
void TweenRuntime::Reset() {
    for (uint32_t i = 0; i < count; ++i) {
        TweenNode& n = At(i);
        if (n.state == NodeState::Free) continue;
        Bump(n);
        n.state = NodeState::Free;
        ClearNode(n);
    }
    freeList.clear();
    for (uint32_t i = count; i-- > 0;)
        freeList.push_back(i);
    active.clear();
    dead.clear();
    busy = 0;
    world = nullptr; // it may be gone; the next tween attaches to the current one
    lastHookFrame = 0;
    defaultEase = Ease::OutQuad;
}

// Tells whether the root is still the one processing began with. Callers ask after user code has
// run, since it may have killed or completed the root.
bool TweenRuntime::Alive(const RootId& root) {
    const TweenNode& n = At(root.index);
    return n.generation == root.generation && n.state == NodeState::Root;
}

// ---- playing -------------------------------------------------------------------------------

void TweenRuntime::StartNode(uint32_t index) {
    TweenNode& n = At(index);
    n.started = true;
    n.position = 0;
    if (!n.isSequence) {
        Capture(n);
        return;
    }
    n.events.clear();
    n.cursor = 0;
    for (uint32_t i = 0; i < n.items.size(); ++i) {
        const SequenceItem& item = n.items[i];
        if (item.node == NO_NODE) {
            n.events.push_back({item.start, 2 * i, i, EventKind::Callback});
        } else {
            // The span already includes the delay, so only the Start event adds it. An item at 1 s
            // with a delay of 0.5 and a length of 2 starts at 1.5 and ends at 3.5.
            n.events.push_back({item.start + At(item.node).delay, 2 * i, i, EventKind::Start});
            n.events.push_back({item.start + item.span, 2 * i + 1, i, EventKind::End});
        }
    }
    // Ties go by order: item 0 ending at 1 s has order 1 and item 1 starting there has order 2, so
    // the first writes its final value before the second reads its start.
    std::sort(n.events.begin(), n.events.end(), [](const SequenceEvent& a, const SequenceEvent& b) {
        return a.time < b.time || (a.time == b.time && a.order < b.order);
    });
}

// Applies the value at `t`, then runs OnUpdate. A destroyed target kills the whole root, not just
// this tween.
bool TweenRuntime::GotoTweener(uint32_t index, double t, const RootId& root) {
    TweenNode& n = At(index);
    if (!TargetsAlive(n)) {
        KillRoot(root.index);
        return false;
    }
    ApplyAt(n, t);
    Invoke(n.onUpdate, "OnUpdate");
    return Alive(root);
}

// First runs, in time order, the events due by `t`, then moves the tweens still playing to their
// local time. A long frame that passes several events therefore still runs each of them in turn.
bool TweenRuntime::GotoSequence(uint32_t index, double t, const RootId& root) {
    TweenNode& s = At(index);
    while (s.cursor < s.events.size() && s.events[s.cursor].time <= t + TIME_EPSILON) {
        // The cursor moves first: a callback completing this sequence carries on from the next event.
        const SequenceEvent ev = s.events[s.cursor++];
        SequenceItem& item = s.items[ev.item];
        switch (ev.kind) {
        case EventKind::Callback:
            Invoke(item.callback, "sequence callback");
            break;
        case EventKind::Start:
            if (!TargetsAlive(At(item.node))) {
                KillRoot(root.index);
                return false;
            }
            StartNode(item.node);
            break;
        case EventKind::End:
            if (!FinishNested(item.node, root)) return false;
            break;
        }
        if (!Alive(root)) return false;
    }
    for (const SequenceItem& item : s.items) {
        if (item.node == NO_NODE) continue;
        TweenNode& c = At(item.node);
        if (!c.started || c.state == NodeState::Dead) continue;
        // Time since the tween's own start: an item at 2 s with a delay of 0.5 is 0.5 s in when
        // the sequence is at 3.
        double local = t - (item.start + c.delay);
        bool alive =
            c.isSequence ? GotoSequence(item.node, local, root) : GotoTweener(item.node, local, root);
        if (!alive) return false;
    }
    Invoke(s.onUpdate, "OnUpdate");
    return Alive(root);
}

// Ends one item of a sequence: final value, OnUpdate, then OnComplete. A nested sequence first
// runs all its remaining events.
bool TweenRuntime::FinishNested(uint32_t index, const RootId& root) {
    TweenNode& c = At(index);
    if (c.isSequence) {
        if (!GotoSequence(index, FOREVER, root)) return false;
    } else {
        if (!TargetsAlive(c)) {
            KillRoot(root.index);
            return false;
        }
        ApplyFinal(c);
        Invoke(c.onUpdate, "OnUpdate");
        if (!Alive(root)) return false;
    }
    // Dead before OnComplete, so its handle is already inactive there. The slot stays taken until
    // the root's tree is freed.
    c.state = NodeState::Dead;
    Bump(c);
    Invoke(c.onComplete, "OnComplete");
    return Alive(root);
}

// Completes a root. If a callback on the way kills or completes it, the root no longer matches and
// this call returns early, so OnComplete cannot run a second time.
void TweenRuntime::FinishRoot(uint32_t index) {
    TweenNode& n = At(index);
    RootId root{index, n.generation};
    if (n.isSequence) {
        if (!GotoSequence(index, FOREVER, root)) return;
    } else {
        if (!TargetsAlive(n)) {
            KillRoot(index);
            return;
        }
        ApplyFinal(n);
        Invoke(n.onUpdate, "OnUpdate");
        if (!Alive(root)) return;
    }
    // Dead before its callback: inside it the handle reads as inactive and killing it is a no-op.
    std::function<void()> done = std::move(n.onComplete);
    n.onComplete = nullptr;
    KillRoot(index);
    Invoke(done, "OnComplete");
}

void TweenRuntime::AdvanceRoot(uint32_t index, double dt) {
    TweenNode& n = At(index);
    // Tested before the delay is counted down, so a pause freezes the delay too. Completion does
    // not come through here and works on a paused tween.
    if (n.paused) return;
    if (!TargetsAlive(n)) {
        KillRoot(index);
        return;
    }
    if (n.delayLeft > 0) {
        // With 0.25 s of delay left and a step of 0.4, the tween starts now and plays the
        // remaining 0.15 s in this same frame.
        n.delayLeft -= dt;
        if (n.delayLeft > TIME_EPSILON) return;
        dt = std::max(0.0, -n.delayLeft); // what is left of this frame plays
        n.delayLeft = 0;
    }
    RootId root{index, n.generation};
    if (!n.started) StartNode(index);
    n.position += dt;
    // The tolerance lets summed steps that fall just short of the length still finish. An endless
    // tween has an infinite length and never finishes this way.
    if (n.position >= Length(n) - TIME_EPSILON)
        FinishRoot(index);
    else if (n.isSequence)
        GotoSequence(index, n.position, root);
    else
        GotoTweener(index, n.position, root);
}

// Getters and setters are user code too: one that throws ends its tween, logged.
void TweenRuntime::Guarded(uint32_t index, bool complete, double dt) {
    // Taken before any user code runs, so that after an exception only this same root is killed,
    // and only if it is still alive.
    RootId root{index, At(index).generation};
    try {
        if (!complete) {
            AdvanceRoot(index, dt);
        } else {
            TweenNode& n = At(index);
            if (!TargetsAlive(n)) {
                KillRoot(index);
                return;
            }
            n.delayLeft = 0;
            // A tween completed before it started still needs its start: an even yoyo ends on the
            // captured value, and a sequence has no events until then.
            if (!n.started) StartNode(index);
            FinishRoot(index);
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("a tween's getter or setter threw: ") + e.what() + "; the tween was killed");
        if (Alive(root)) KillRoot(index);
    } catch (...) {
        Log::Error("a tween's getter or setter threw an unknown exception; the tween was killed");
        if (Alive(root)) KillRoot(index);
    }
}

void TweenRuntime::Advance(float scaledDelta, float unscaledDelta, long long skipFrame) {
    ++busy;
    // Raised before the loop, so tweens made during this pass carry the current serial and earlier
    // ones do not.
    ++serial;
    // Negative steps count as zero, so tweens never run backwards in time.
    const double scaled = std::max(0.0f, scaledDelta), unscaled = std::max(0.0f, unscaledDelta);
    // Tweens made by callbacks during this pass land beyond `n` (or carry this serial): they start
    // on the next pass, as do those made earlier in this frame.
    const size_t n = active.size();
    for (size_t i = 0; i < n; ++i) {
        // The list is walked by index because callbacks may append to it.
        uint32_t index = active[i];
        const TweenNode& node = At(index);
        if (node.state != NodeState::Root || node.createdSerial == serial || node.createdFrame == skipFrame)
            continue;
        Guarded(index, false, node.unscaled ? unscaled : scaled);
    }
    --busy;
    Flush();
}

// Does not flush, so the dead record waits for the next Flush. KillMatching does that itself.
void TweenRuntime::CompleteRoot(uint32_t index) {
    if (At(index).state != NodeState::Root) return;
    ++busy;
    Guarded(index, true, 0);
    --busy;
}

// A sequence matches through any tween inside it, at any depth, including those that have already
// finished. `target` must not be null, or it would equal every unset reference; KillMatching
// ensures this.
bool TweenRuntime::Matches(uint32_t index, const Object* target) {
    const TweenNode& n = At(index);
    if (n.target.Get() == target || static_cast<const Object*>(n.transform.Get()) == target) return true;
    for (const SequenceItem& item : n.items)
        if (item.node != NO_NODE && Matches(item.node, target)) return true;
    return false;
}

int TweenRuntime::KillMatching(const Object* target, bool all, bool complete) {
    if (!all && !target) return 0;
    ++busy;
    int killed = 0;
    // The size is fixed up front, so tweens made by completion callbacks are left alone, even when
    // killing all.
    const size_t n = active.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t index = active[i];
        // A callback run for an earlier match may already have ended this one; it is then not
        // counted.
        if (At(index).state != NodeState::Root) continue;
        if (!all && !Matches(index, target)) continue;
        ++killed;
        if (complete)
            CompleteRoot(index);
        else
            KillRoot(index);
    }
    --busy;
    Flush();
    return killed;
}

int TweenRuntime::ActiveCount() {
    int n = 0;
    // Checks the state because ended and nested records can stay in the list until the next Flush.
    for (uint32_t index : active)
        n += At(index).state == NodeState::Root;
    return n;
}

// ---- the frame -----------------------------------------------------------------------------

void TweenRuntime::Attach(World& w) {
    // Removing first keeps a single entry in the world's hook list; a second one would advance
    // tweens twice a frame.
    w.RemoveFrameHook(&Hook, nullptr);
    w.AddFrameHook(FramePhase::Tweens, &Hook, nullptr);
    world = &w;
    lastHookFrame = Time::FrameCount();
}

void TweenRuntime::Detach(World& w) {
    w.RemoveFrameHook(&Hook, nullptr);
    // With `world` cleared, the next tween made while a world is current attaches the runtime
    // again.
    if (world == &w) world = nullptr;
}

// Called for every new record. The frame counter is compared as well as the pointer, because a new
// world may sit at the address of the old one.
void TweenRuntime::EnsureAttached() {
    // Never while tweens advance: the world is walking its hook list.
    if (busy > 0) return;
    World* current = World::Current();
    if (!current) return;
    // A frame counter below the last one seen means a new world took the old one's place.
    if (current != world || Time::FrameCount() < lastHookFrame) Attach(*current);
}

void TweenRuntime::OnHook() {
    lastHookFrame = Time::FrameCount();
    // Passing the current frame number holds back tweens made earlier in this frame until the
    // next.
    Advance(Time::DeltaTime(), Time::UnscaledDeltaTime(), Time::FrameCount());
}

} // namespace detail

// ---- TweenManager --------------------------------------------------------------------------

void TweenManager::Attach(World& world) {
    detail::Runtime().Attach(world);
}
void TweenManager::Detach(World& world) {
    detail::Runtime().Detach(world);
}
void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    // Passes -1 instead of the current frame number, so a tween made earlier in this frame is not
    // held back.
    detail::Runtime().Advance(scaledDelta, unscaledDelta, -1);
}
int TweenManager::KillTweensOf(const Object* target, bool complete) {
    return detail::Runtime().KillMatching(target, false, complete);
}
int TweenManager::KillAll(bool complete) {
    // The null target is not looked at when `all` is true.
    return detail::Runtime().KillMatching(nullptr, true, complete);
}
int TweenManager::ActiveTweenCount() {
    return detail::Runtime().ActiveCount();
}
void TweenManager::SetDefaultEase(Ease ease) {
    // Affects only tweens made afterwards, since NewNode copies the value into the record.
    detail::Runtime().defaultEase = ease;
}
Ease TweenManager::DefaultEase() {
    return detail::Runtime().defaultEase;
}
void TweenManager::Reserve(size_t tweens) {
    detail::Runtime().Grow(tweens);
}

} // namespace engine
