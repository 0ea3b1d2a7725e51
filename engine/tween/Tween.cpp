/*
 * Creates tweens and sequences and changes them through handles. A factory takes a node from the
 * shared Runtime(), stores the end value in it as up to four floats and returns a handle; each
 * later call resolves the handle to its node first, and an option set on a handle that no longer
 * resolves does nothing. Adding a tween to a sequence nests its node under the sequence's, which
 * from then on is the one to pause, play or kill. A sequence can be built up only until it starts
 * or joins another.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenPool.h"

namespace engine {

using detail::NO_NODE;
using detail::NodeState;
using detail::Runtime;
using detail::SequenceItem;
using detail::TweenAccess;
using detail::TweenNode;
using detail::TweenProperty;

namespace {

// Negative and NaN times count as 0.
float NonNegative(float seconds) {
    return seconds > 0 ? seconds : 0.0f;
}

// Climbs the parent indices, as sequences can nest, to the node whose paused flag counts for the
// whole tree.
TweenNode& RootOf(TweenNode* n) {
    while (n->state == NodeState::Nested)
        n = &Runtime().At(n->parent);
    return *n;
}

// `to` must hold `components` floats. They are copied into the node, so callers may pass a local
// array or the address of a parameter. Only the end value is stored here, not the start.
Tween MakeValueTween(TweenProperty property, int components, const float* to, float duration) {
    uint32_t index = Runtime().NewNode(false);
    TweenNode& n = Runtime().At(index);
    n.property = property;
    n.components = static_cast<uint8_t>(components);
    std::copy(to, to + components, n.to);
    n.duration = NonNegative(duration);
    return TweenAccess::Make(index);
}

// The transform is stored twice: as what is animated and as the tween's target. SetTarget later
// replaces only the second. Without a transform no node is made.
Tween MakeTransformTween(const char* what, Transform* transform, TweenProperty property, int components,
                         const float* to, float duration) {
    if (!transform) {
        Log::Error(std::string(what) + ": no transform to animate");
        return {};
    }
    Tween t = MakeValueTween(property, components, to, duration);
    TweenNode* n = TweenAccess::Resolve(t);
    n->transform = transform;
    n->target = transform;
    return t;
}

Tween MakeTransformTween(const char* what, Transform* transform, TweenProperty property, Vector3 to,
                         float duration) {
    const float v[3] = {to.x, to.y, to.z};
    return MakeTransformTween(what, transform, property, 3, v, duration);
}

// The accessors work on plain float arrays, so one kind of node serves floats, vectors and
// colours; each factory wraps its typed functions to match its component count. The target may be
// null, as TweenTo passes it.
Tween MakeCustomTween(Object* target, int components, const float* to, float duration,
                      std::function<void(float*)> getter, std::function<void(const float*)> setter) {
    Tween t = MakeValueTween(TweenProperty::Custom, components, to, duration);
    TweenNode* n = TweenAccess::Resolve(t);
    n->target = target;
    n->getter = std::move(getter);
    n->setter = std::move(setter);
    return t;
}

// Factories call this before they make a node, so a refused tween leaves none behind, and before
// they move the accessors away.
bool CheckAccessors(const char* what, bool haveGetter, bool haveSetter) {
    if (haveGetter && haveSetter) return true;
    Log::Error(std::string(what) + ": a getter and a setter are both needed");
    return false;
}

} // namespace

// ---- options -------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    // Unlike the delay and the loops, the ease can still be changed on a tween that has started or
    // sits in a sequence, as it does not alter the length.
    if (TweenNode* n = TweenAccess::Resolve(*this)) {
        if (n->isSequence)
            Log::Warning("a sequence plays linearly; ease its tweens instead");
        else
            n->ease = ease;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenNode* n = TweenAccess::Resolve(*this)) {
        // A sequence measures delay plus length once, when the tween is added; a delay changed
        // afterwards would no longer match the item's span.
        if (n->state == NodeState::Nested || n->started) {
            Log::Warning("a tween's delay is fixed once it has started or joined a sequence");
        } else {
            n->delay = NonNegative(seconds);
            n->delayLeft = n->delay;
        }
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenNode* n = TweenAccess::Resolve(*this)) {
        if (n->isSequence) {
            Log::Warning("a sequence plays once; loop its tweens instead");
        } else if (n->state == NodeState::Nested) {
            Log::Warning("a tween's loops are fixed once it has joined a sequence");
        } else {
            // Any negative count is stored as -1, which loops for ever, and 0 becomes 1:
            // SetLoops(-5) stores -1 and SetLoops(0) stores 1.
            n->loops = loops < 0 ? -1 : std::max(1, loops);
            n->loopType = type;
        }
    }
    return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
    if (TweenNode* n = TweenAccess::Resolve(*this)) n->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (TweenNode* n = TweenAccess::Resolve(*this)) n->target = target;
    return *this;
}

// A node holds one callback of each kind, so a second call replaces the first.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenNode* n = TweenAccess::Resolve(*this)) n->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenNode* n = TweenAccess::Resolve(*this)) n->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::Pause() {
    if (TweenNode* n = TweenAccess::Resolve(*this)) {
        if (n->state == NodeState::Nested)
            Log::Warning("a tween inside a sequence pauses with its sequence");
        else
            n->paused = true;
    }
    return *this;
}

Tween& Tween::Play() {
    if (TweenNode* n = TweenAccess::Resolve(*this)) {
        if (n->state == NodeState::Nested)
            Log::Warning("a tween inside a sequence plays with its sequence");
        else
            n->paused = false;
    }
    return *this;
}

void Tween::Kill(bool complete) {
    TweenNode* n = TweenAccess::Resolve(*this);
    // A handle that no longer resolves stops here, so its index never reaches the runtime.
    if (!n) return;
    if (n->state == NodeState::Nested) {
        Log::Warning("a tween inside a sequence is killed with its sequence");
        return;
    }
    if (complete)
        Runtime().CompleteRoot(index);
    else
        Runtime().KillRoot(index);
    Runtime().Flush();
}

bool Tween::IsActive() const {
    return TweenAccess::Resolve(*this) != nullptr;
}

// Asks the root, since pausing is refused on nested tweens. Any active tween that is not paused
// counts, even one still waiting out its delay.
bool Tween::IsPlaying() const {
    TweenNode* n = TweenAccess::Resolve(*this);
    return n && !RootOf(n).paused;
}

// ---- sequences -----------------------------------------------------------------------------

namespace {
// Where AddTween puts a tween: at the end, beside the last append, at a given time, or ahead of
// everything.
enum class Place { Append, Join, Insert, Prepend };

// Moves every item (and the join point) later by `seconds`.
void ShiftItems(TweenNode& s, double seconds) {
    for (SequenceItem& item : s.items)
        item.start += seconds;
    // The join point moves with the items, so a later Join still lines up with the same tween.
    s.lastAppendStart += seconds;
    s.length += seconds;
}

// The sequence behind `handle` when it may still be changed, else null (logged).
TweenNode* Editable(const Tween& handle) {
    TweenNode* s = TweenAccess::Resolve(handle);
    if (!s) return nullptr;
    // A parent copies its child's length when the child joins, so a change after that would leave
    // the parent's times out of step.
    if (s->state != NodeState::Root || s->started) {
        Log::Error("a sequence cannot change once it has started or joined another sequence");
        return nullptr;
    }
    return s;
}

void AddTween(const Tween& sequence, Place place, float at, const Tween& tween) {
    TweenNode* s = Editable(sequence);
    if (!s) return;
    TweenNode* c = TweenAccess::Resolve(tween);
    if (!c) {
        Log::Error("a tween added to a sequence is no longer active");
        return;
    }
    // Joining only two different roots gives each tween a single parent and keeps loops out of the
    // tree, which RootOf needs for its climb to end.
    if (c == s || c->state != NodeState::Root || c->started) {
        Log::Error("a tween added to a sequence must be new: not started, not in a sequence");
        return;
    }
    // Must come before the length is taken: an endless tween has no finite span to place later
    // items after.
    if (!c->isSequence && c->loops < 0) {
        Log::Warning("a tween looping for ever plays once inside a sequence");
        c->loops = 1;
    }
    c->state = NodeState::Nested;
    c->parent = TweenAccess::Index(sequence);
    // The delay is part of the span: a delay of 0.5 and a length of 2 take up 2.5 seconds.
    const double span = c->delay + detail::TweenRuntime::Length(*c);
    SequenceItem item;
    item.node = TweenAccess::Index(tween);
    item.span = span;
    // Example: append 1 s (start 0, length 1), append 2 s (start 1, length 3), join 3 s (start 1,
    // length 4). Prepending 0.5 s then moves the starts to 0.5, 1.5 and 1.5 and the length to 4.5.
    switch (place) {
    case Place::Append:
        item.start = s->length;
        s->lastAppendStart = item.start;
        s->length = item.start + span;
        break;
    case Place::Join:
        item.start = s->lastAppendStart;
        // The larger value is kept, so a short tween joined to a long one does not shorten the
        // sequence.
        s->length = std::max(s->length, item.start + span);
        break;
    // The join point stays where it was, so a Join after an Insert still goes beside the last
    // append.
    case Place::Insert:
        item.start = NonNegative(at);
        s->length = std::max(s->length, item.start + span);
        break;
    case Place::Prepend:
        // Shifts before inserting, or the new item would be moved too. It goes to the front of the
        // list, hence the early return past the push_back.
        ShiftItems(*s, span);
        item.start = 0;
        s->items.insert(s->items.begin(), std::move(item));
        s->events.reserve(2 * s->items.size());
        return;
    }
    s->items.push_back(std::move(item));
    // Makes room for two events per item while building, so filling in up to that many later does
    // not reallocate.
    s->events.reserve(2 * s->items.size());
}

// A negative `at` means the current end. A callback takes no time and leaves the join point alone,
// but one set past the end lengthens the sequence: at 5 in a sequence of 3 seconds, the length
// becomes 5.
void AddCallback(const Tween& sequence, double at, std::function<void()> callback) {
    TweenNode* s = Editable(sequence);
    if (!s) return;
    SequenceItem item;
    item.start = at < 0 ? s->length : at;
    item.callback = std::move(callback);
    s->length = std::max(s->length, item.start);
    s->items.push_back(std::move(item));
    s->events.reserve(2 * s->items.size());
}
} // namespace

TweenSequence TweenSequence::Create() {
    TweenSequence s;
    Tween t = TweenAccess::Make(Runtime().NewNode(true));
    static_cast<Tween&>(s) = t;
    return s;
}

TweenSequence& TweenSequence::Append(Tween tween) {
    AddTween(*this, Place::Append, 0, tween);
    return *this;
}

TweenSequence& TweenSequence::Join(Tween tween) {
    AddTween(*this, Place::Join, 0, tween);
    return *this;
}

TweenSequence& TweenSequence::Insert(float atSeconds, Tween tween) {
    AddTween(*this, Place::Insert, atSeconds, tween);
    return *this;
}

TweenSequence& TweenSequence::Prepend(Tween tween) {
    AddTween(*this, Place::Prepend, 0, tween);
    return *this;
}

// The gap becomes the join point: with 2 seconds built, an interval of 1 makes a following Join
// start at 2 and a following Append at 3.
TweenSequence& TweenSequence::AppendInterval(float seconds) {
    if (TweenNode* s = Editable(*this)) {
        s->lastAppendStart = s->length;
        s->length += NonNegative(seconds);
    }
    return *this;
}

// Adds no item; the gap exists only as later start times for what is already there.
TweenSequence& TweenSequence::PrependInterval(float seconds) {
    if (TweenNode* s = Editable(*this)) ShiftItems(*s, NonNegative(seconds));
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    AddCallback(*this, -1, std::move(callback));
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    // Clamped first, because AddCallback reads a negative time as the end; a callback inserted at
    // -2 therefore runs at 0.
    AddCallback(*this, NonNegative(atSeconds), std::move(callback));
    return *this;
}

// ---- factories -----------------------------------------------------------------------------

Tween TweenLocalMove(Transform* transform, Vector3 to, float duration) {
    return MakeTransformTween("TweenLocalMove", transform, TweenProperty::LocalPosition, to, duration);
}

Tween TweenLocalMoveY(Transform* transform, float toY, float duration) {
    return MakeTransformTween("TweenLocalMoveY", transform, TweenProperty::LocalPositionY, 1, &toY, duration);
}

Tween TweenMove(Transform* transform, Vector3 to, float duration) {
    return MakeTransformTween("TweenMove", transform, TweenProperty::Position, to, duration);
}

Tween TweenLocalScale(Transform* transform, Vector3 to, float duration) {
    return MakeTransformTween("TweenLocalScale", transform, TweenProperty::LocalScale, to, duration);
}

Tween TweenLocalScale(Transform* transform, float uniformTo, float duration) {
    return TweenLocalScale(transform, Vector3{uniformTo, uniformTo, uniformTo}, duration);
}

Tween TweenLocalRotation(Transform* transform, Quaternion to, float duration) {
    // The stored end is normalized, so callers need not pass a unit quaternion.
    const Quaternion q = to.Normalized();
    const float v[4] = {q.x, q.y, q.z, q.w};
    return MakeTransformTween("TweenLocalRotation", transform, TweenProperty::LocalRotation, 4, v, duration);
}

Tween TweenLocalEulerAngles(Transform* transform, Vector3 toDegrees, float duration) {
    return MakeTransformTween("TweenLocalEulerAngles", transform, TweenProperty::LocalEulerAngles, toDegrees,
                              duration);
}

// The typed accessors are wrapped to read and write slot 0 of a float array, matching the one
// component passed. The vector and colour factories do the same with two to four slots.
Tween TweenFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration) {
    if (!CheckAccessors("TweenFloat", bool(getter), bool(setter))) return {};
    return MakeCustomTween(
        target, 1, &to, duration, [get = std::move(getter)](float* out) { out[0] = get(); },
        [set = std::move(setter)](const float* v) { set(v[0]); });
}

Tween TweenVector2(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                   Vector2 to, float duration) {
    if (!CheckAccessors("TweenVector2", bool(getter), bool(setter))) return {};
    const float v[2] = {to.x, to.y};
    return MakeCustomTween(
        target, 2, v, duration,
        [get = std::move(getter)](float* out) {
            Vector2 value = get();
            out[0] = value.x;
            out[1] = value.y;
        },
        [set = std::move(setter)](const float* in) {
            set(Vector2{in[0], in[1]});
        });
}

Tween TweenVector3(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                   Vector3 to, float duration) {
    if (!CheckAccessors("TweenVector3", bool(getter), bool(setter))) return {};
    const float v[3] = {to.x, to.y, to.z};
    return MakeCustomTween(
        target, 3, v, duration,
        [get = std::move(getter)](float* out) {
            Vector3 value = get();
            out[0] = value.x;
            out[1] = value.y;
            out[2] = value.z;
        },
        [set = std::move(setter)](const float* in) {
            set(Vector3{in[0], in[1], in[2]});
        });
}

Tween TweenColor(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                 float duration) {
    if (!CheckAccessors("TweenColor", bool(getter), bool(setter))) return {};
    const float v[4] = {to.r, to.g, to.b, to.a};
    return MakeCustomTween(
        target, 4, v, duration,
        [get = std::move(getter)](float* out) {
            Color value = get();
            out[0] = value.r;
            out[1] = value.g;
            out[2] = value.b;
            out[3] = value.a;
        },
        [set = std::move(setter)](const float* in) {
            set(Color{in[0], in[1], in[2], in[3]});
        });
}

// With no target to tie it to, whatever the accessors capture must stay valid until the tween has
// ended or been killed.
Tween TweenTo(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return TweenFloat(nullptr, std::move(getter), std::move(setter), to, duration);
}

// The wait is stored as the duration, not as the delay, so SetDelay adds to it. The callback sits
// in onComplete, so calling OnComplete on the returned handle replaces it.
Tween TweenDelayedCall(float delay, std::function<void()> callback, bool unscaled) {
    uint32_t index = Runtime().NewNode(false);
    TweenNode& n = Runtime().At(index);
    n.duration = NonNegative(delay);
    n.ease = Ease::Linear;
    n.unscaled = unscaled;
    n.onComplete = std::move(callback);
    return TweenAccess::Make(index);
}

} // namespace engine
