#pragma once
// Easing curves for tweens: each maps the elapsed fraction of a tween to the fraction of the way from
// its start value to its end value.

namespace engine {

enum class Ease : unsigned char {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutSine,
    InBack,  // pulls back below the start before it goes
    OutBack, // overshoots the end and settles back
};

// The eased fraction at `t`. t <= 0 (or NaN) gives exactly 0 and t >= 1 exactly 1, so a tween ends on
// its exact end value; the back curves leave [0, 1] in between.
float EaseValue(Ease ease, float t);

} // namespace engine
