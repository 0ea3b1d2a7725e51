#pragma once
// Tweens: a value of a scene or interface object animated to an end value over a duration with an
// easing curve, alone or in a sequence, advanced once a frame by the TweenManager.
//
//   TweenLocalMoveY(gate, 2.0f, 1.0f).SetEase(Ease::OutQuad);
//   TweenSequence pop = TweenSequence::Create();
//   pop.Append(TweenLocalScale(t, 1.25f, 0.1f)).Append(TweenLocalScale(t, 1.0f, 0.2f));
//
// Conventions:
// - A tween starts on the frame after the one that created it, so a 1 s tween made in Update ends
//   1 s of game time later. Its starting value is read when it starts (after its delay).
// - Scaled game time by default (a time scale of 0 stops it); SetUpdate(true) runs it on real time.
// - The final frame sets the exact end value, then OnComplete runs. Killing without completing
//   leaves the value where it is and runs no callback.
// - Handles are weak: once a tween has completed or been killed its handle reads as inactive and
//   every call on it does nothing, so a finished tween may be killed again safely.
// - A tween whose transform or target has been destroyed ends silently (no callbacks); inside a
//   sequence it ends the whole sequence, whose callbacks would touch the same objects.
// - A tween added to a sequence belongs to it: it plays on the sequence's clock, and only the
//   sequence can be killed, paused or completed. Build a sequence completely before it starts.
// - Callbacks may start, kill or complete any tween, their own included. What a callback throws is
//   logged and ends that callback only.
#include <cstdint>
#include <functional>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Object;
class Transform;
namespace detail {
struct TweenAccess;
}

enum class LoopType : unsigned char {
    Restart, // every loop plays from the start value to the end value
    Yoyo,    // every other loop plays backwards
};

// Handle of a running tween or sequence. Cheap to copy; a default one is inactive.
class Tween {
public:
    Tween() = default;

    // Easing curve; the default is TweenManager::DefaultEase() at creation.
    Tween& SetEase(Ease ease);
    // Seconds to wait before starting. Only before it has started and before it joins a sequence.
    Tween& SetDelay(float seconds);
    // Plays `loops` times in all; -1 loops for ever (not allowed inside a sequence). Only before it
    // joins a sequence. Not for sequences.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: real (unscaled) time, so a paused game does not stop it. Ignored inside a sequence.
    Tween& SetUpdate(bool unscaled);
    // Links the tween to `target`: when the target is destroyed the tween ends silently, and
    // TweenManager::KillTweensOf(target) finds it.
    Tween& SetTarget(Object* target);
    // Runs once, after the final value has been applied.
    Tween& OnComplete(std::function<void()> callback);
    // Runs every frame the tween plays, after its value has been applied.
    Tween& OnUpdate(std::function<void()> callback);
    Tween& Pause();
    Tween& Play();

    // Ends the tween. With `complete` it first jumps to its end: final values, then the callbacks
    // that were still due, in order. Nothing happens on an inactive handle or a nested tween.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Neither completed nor killed (a nested tween: its part of the sequence has not ended yet).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;

    bool operator==(const Tween& other) const {
        return index == other.index && generation == other.generation;
    }

protected:
    friend struct detail::TweenAccess;
    uint32_t index = 0;
    uint32_t generation = 0; // 0: never a live tween
};

// Handle of a sequence: tweens, intervals and callbacks on one timeline.
//   Append  after everything so far        Join    together with the last appended item
//   Insert  at a time from the start        Prepend before everything, shifting it all later
class TweenSequence : public Tween {
public:
    TweenSequence() = default;
    // A new, empty sequence; it starts on the next frame, with whatever was added by then.
    static TweenSequence Create();

    TweenSequence& Append(Tween tween);
    TweenSequence& Join(Tween tween);
    TweenSequence& Insert(float atSeconds, Tween tween);
    TweenSequence& Prepend(Tween tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& PrependInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float atSeconds, std::function<void()> callback);

    TweenSequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    TweenSequence& SetUpdate(bool unscaled) { return Chain(Tween::SetUpdate(unscaled)); }
    TweenSequence& SetTarget(Object* target) { return Chain(Tween::SetTarget(target)); }
    TweenSequence& OnComplete(std::function<void()> cb) { return Chain(Tween::OnComplete(std::move(cb))); }
    TweenSequence& OnUpdate(std::function<void()> cb) { return Chain(Tween::OnUpdate(std::move(cb))); }
    TweenSequence& Pause() { return Chain(Tween::Pause()); }
    TweenSequence& Play() { return Chain(Tween::Play()); }

private:
    // A sequence's timeline is linear and plays once; ease its tweens instead.
    using Tween::SetEase;
    using Tween::SetLoops;
    TweenSequence& Chain(Tween&) { return *this; }
    void Add(int where, float at, Tween tween, std::function<void()> callback);
};

// ---- tweens of a transform (the transform is also the target) -----------------------------------
Tween TweenLocalMove(Transform* transform, Vector3 to, float duration);
// Only the local y ("local height"); x and z stay free for others.
Tween TweenLocalMoveY(Transform* transform, float toY, float duration);
Tween TweenMove(Transform* transform, Vector3 to, float duration);
Tween TweenLocalScale(Transform* transform, Vector3 to, float duration);
Tween TweenLocalScale(Transform* transform, float uniformTo, float duration);
// Shortest turn to `to`.
Tween TweenLocalRotation(Transform* transform, Quaternion to, float duration);
// Each angle (degrees) goes from the current local Euler angles (each in [0, 360)) to `toDegrees`
// literally, so (0, 360, 0) from zero is a whole turn.
Tween TweenLocalEulerAngles(Transform* transform, Vector3 toDegrees, float duration);

// ---- tweens of any value through a getter and a setter ------------------------------------------
// `target` (may be null) is the object that owns the value: once it is destroyed the tween ends
// silently without calling the getter or setter again. The getter is called once, when the tween
// starts; the setter once a frame.
Tween TweenFloat(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration);
Tween TweenVector2(Object* target, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                   Vector2 to, float duration);
Tween TweenVector3(Object* target, std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                   Vector3 to, float duration);
Tween TweenColor(Object* target, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                 float duration);
// TweenFloat without a target.
Tween TweenTo(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);

// Calls `callback` once `delay` seconds have passed, on real time unless `unscaled` is false.
// The handle kills it like any tween.
Tween TweenDelayedCall(float delay, std::function<void()> callback, bool unscaled = true);

} // namespace engine
