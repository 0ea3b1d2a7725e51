/*
 * Builds keyframe curves and samples them by finding the two keys around a time and blending their
 * values and slopes. The constructor and AddKey both keep the keys in time order, which the binary
 * search in Evaluate depends on.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::AddKey(Keyframe k) {
    // Inserting after keys of equal time matches the stable sort in the constructor: ties stay in
    // the order they were added.
    auto it = std::upper_bound(keys.begin(), keys.end(), k.time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    keys.insert(it, k);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& key) { return t < key.time; });
    // A time strictly between the first and last key has a neighbour on both sides, so `it - 1`
    // stays inside the vector.
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float t = (time - a.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are slopes per unit of time, so dt scales them to the segment. From (0, 0) to (2,
    // 10) with flat tangents, time 0.5 gives t = 0.25, h01 = 0.15625 and the result 1.5625.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace engine
