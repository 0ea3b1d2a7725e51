#pragma once
// The interface's "pop": a uniform scale up to a peak and back to 1, on the tweening library's
// default easing. Seat views and results tiles use it when they appear.
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

class PopTween {
public:
    // How long the way back from the peak to 1 takes.
    static constexpr float SETTLE_SECONDS = 0.2f;

    // Scales `transform` to `peak` over `riseSeconds`, then to 1 over SETTLE_SECONDS; starts on the
    // next frame from whatever scale the transform has then. Inactive handle when `transform` is null.
    static engine::TweenSequence Play(engine::Transform* transform, float peak, float riseSeconds);
};
