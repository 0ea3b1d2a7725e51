#pragma once
// A short entrance each time an element is switched on: it grows from `fromScale` to its size and
// fades in from `fromAlpha` over `duration` seconds of real time (a paused game still animates its
// windows), after `delay`. Windows and tiles use it. The alpha lives in a canvas group of its own on
// the element, so it combines with any group the game sets.
//
// The element takes taps from its first frame: the fade never starts below MIN_ALPHA (the pointer
// passes through fully transparent groups), and it is the rectangle as scaled then that is hit.
//
// With `closeDuration` above 0, switching the element off plays a short exit: it shrinks back
// towards `fromScale` and fades out over that many real seconds while the interface still draws it
// (UiWalk), taking no taps. The object is off at once, so whatever waits for it to close goes on
// without waiting. Only the element itself leaves that way, and only once it has been up for more
// than a frame: switched off with a parent, destroyed, or hidden as the game starts, it simply
// stops showing. Once the exit is over (at once without one), it is at rest again (its own scale,
// alpha 1) for whoever reads it; switched on again mid-way, it opens anew.
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;

class AppearMotion final : public Component {
public:
    static constexpr float MIN_ALPHA = 0.01f;

    float fromScale = 0.94f;
    float fromAlpha = 0.0f;
    float duration = 0.18f;
    float delay = 0;
    Ease ease = Ease::OutBack;
    float closeDuration = 0;

    // Plays the entrance again from the start (what switching the element on does).
    void Play();
    // Whether the entrance or the exit is still playing.
    bool IsPlaying() const { return scale.IsActive() || fade.IsActive(); }
    // Whether it is switched off and still drawn on its way out.
    bool IsLeaving() const { return leaving; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Rest();
    void Leave();
    CanvasGroup* group = nullptr;
    Vector3 restScale{1, 1, 1};
    Tween scale, fade;
    bool leaving = false;
    long long openedFrame = 0; // Time::FrameCount() when last opened
};

} // namespace engine
