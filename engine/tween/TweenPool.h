#pragma once
// Inside the tween manager: the pooled tween records and the runtime that advances them. Included by
// engine/tween only; game code uses Tween.h.
//
// Records live in fixed chunks that never move, so a record stays valid while one of its own
// callbacks runs. A killed record is marked dead at once (its handles read as inactive) but is only
// returned to the pool when no tween code is running, so a callback never sees its slot reused.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

inline constexpr uint32_t NO_NODE = 0xffffffffu;
// Float durations summed frame by frame must still reach their end.
inline constexpr double TIME_EPSILON = 1e-6;

enum class TweenProperty : uint8_t {
    None, // a delayed call: no value
    LocalPosition,
    LocalPositionY,
    Position,
    LocalScale,
    LocalRotation,
    LocalEulerAngles,
    Custom, // getter and setter
};

enum class NodeState : uint8_t {
    Free,
    Root,   // a tween or sequence of its own, in the active list
    Nested, // owned by a sequence
    Dead,   // completed or killed; waiting to go back to the pool (with its root)
};

enum class EventKind : uint8_t { Start, End, Callback };

struct SequenceItem {
    uint32_t node = NO_NODE; // NO_NODE for a callback
    double start = 0;        // on the sequence's timeline, before the tween's own delay
    double span = 0;         // the tween's delay and length
    std::function<void()> callback;
};

struct SequenceEvent {
    double time;
    uint32_t order; // ties at one time keep the order the items were added in
    uint32_t item;
    EventKind kind;
};

struct TweenNode {
    uint32_t generation = 1;
    NodeState state = NodeState::Free;
    bool isSequence = false;
    bool started = false;
    bool paused = false;
    bool unscaled = false;
    TweenProperty property = TweenProperty::None;
    uint8_t components = 0;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1; // -1: for ever
    float delay = 0;
    float duration = 0;
    double delayLeft = 0;
    double position = 0; // seconds played since the start (after the delay)
    long long createdFrame = 0;
    uint64_t createdSerial = 0;
    uint32_t parent = NO_NODE;
    Ref<Transform> transform;
    Ref<Object> target;
    float from[4] = {};
    float to[4] = {};
    std::function<void(float*)> getter;
    std::function<void(const float*)> setter;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // Sequences only.
    std::vector<SequenceItem> items;
    std::vector<SequenceEvent> events;
    size_t cursor = 0;
    double length = 0;
    double lastAppendStart = 0;
};

// A root record as it was when its processing began; it dies when killed from a callback.
struct RootId {
    uint32_t index;
    uint32_t generation;
};

class TweenRuntime {
public:
    TweenNode& At(uint32_t index) { return chunks[index / CHUNK][index % CHUNK]; }
    TweenNode* Resolve(uint32_t index, uint32_t generation);
    uint32_t NewNode(bool sequence);
    void Grow(size_t nodes);
    static double Length(const TweenNode& n);

    void Advance(float scaledDelta, float unscaledDelta, long long skipFrame);
    void KillRoot(uint32_t index);
    void CompleteRoot(uint32_t index);
    int KillMatching(const Object* target, bool all, bool complete);
    int ActiveCount();
    void Flush();
    void Reset();

    void Attach(World& world);
    void Detach(World& world);
    void EnsureAttached();
    void OnHook();

    Ease defaultEase = Ease::OutQuad;

private:
    static constexpr uint32_t CHUNK = 64;

    void AdvanceRoot(uint32_t index, double dt);
    void StartNode(uint32_t index);
    bool GotoTweener(uint32_t index, double t, const RootId& root);
    bool GotoSequence(uint32_t index, double t, const RootId& root);
    bool FinishNested(uint32_t index, const RootId& root);
    void FinishRoot(uint32_t index);
    void MarkDead(uint32_t index);
    void FreeTree(uint32_t index);
    static void ClearNode(TweenNode& n);
    bool Alive(const RootId& root);
    bool Matches(uint32_t index, const Object* target);
    void Guarded(uint32_t index, bool complete, double dt);

    std::vector<std::unique_ptr<TweenNode[]>> chunks;
    uint32_t count = 0;
    std::vector<uint32_t> freeList;
    std::vector<uint32_t> active;
    std::vector<uint32_t> dead;
    uint64_t serial = 0;
    int busy = 0; // tween code running: frees wait
    World* world = nullptr;
    long long lastHookFrame = 0;
};

TweenRuntime& Runtime();

// Builds and reads handles for the runtime.
struct TweenAccess {
    static Tween Make(uint32_t index) {
        Tween t;
        t.index = index;
        t.generation = Runtime().At(index).generation;
        return t;
    }
    static uint32_t Index(const Tween& t) { return t.index; }
    static TweenNode* Resolve(const Tween& t) { return Runtime().Resolve(t.index, t.generation); }
};

} // namespace engine::detail
