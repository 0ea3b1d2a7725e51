/*
 * Eases the sun's place in the day towards the reported progress, clamped to 0 to 1, with
 * non-finite values counting as 0.
 */
#include "game/scene/DayLight.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Light.h"

using namespace engine;

float DayLight::Target() const {
    if (!progress) return 0;
    const float p = progress();
    return std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
}

void DayLight::Start() {
    now = Target();
    ApplySun(look, now, sun.Get());
}

void DayLight::Update() {
    const float target = Target();
    if (target < now) {
        now = target; // a new day: back to the morning, behind the start screen
    } else if (target > now) {
        // Exponential, so frame rate does not matter: at follow 0.8, one second closes about 55%
        // of the gap.
        const float step = 1.0f - std::exp(-follow * Time::DeltaTime());
        now = target - now < 0.001f ? target : now + (target - now) * step;
    } else {
        return;
    }
    ApplySun(look, now, sun.Get());
}
