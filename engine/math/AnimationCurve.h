#pragma once
// A designer-drawn function of time: keyframes (time, value, in/out slopes) evaluated with cubic
// Hermite segments. Before the first key it holds the first value, after the last the last one.
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);
    // Slow in and out between the two points.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys; }
    bool Empty() const { return keys.empty(); }
    void AddKey(Keyframe k);

private:
    std::vector<Keyframe> keys; // sorted by time
};

} // namespace engine
