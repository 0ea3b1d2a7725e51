#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

bool Animator::HasState(std::string_view state) const {
    if (states.empty()) return true;
    return std::find(states.begin(), states.end(), state) != states.end();
}

void Animator::Play(std::string_view state) {
    CrossFade(state, 0);
}

void Animator::CrossFade(std::string_view state, float duration) {
    if (!HasState(state)) {
        Log::Warning("Animator: no state named \"" + std::string(state) + "\" on " +
                     (gameObject() ? gameObject()->name : std::string("?")));
        return;
    }
    if (duration > 0 && !currentState.empty()) {
        previousState = currentState;
        fadeDuration = duration;
    } else {
        previousState.clear();
        fadeDuration = 0;
    }
    fadeElapsed = 0;
    currentState = std::string(state);
    stateTime = 0;
}

float Animator::Weight() const {
    if (fadeDuration <= 0) return 1.0f;
    return std::min(1.0f, fadeElapsed / fadeDuration);
}

void Animator::Update() {
    float dt = Time::DeltaTime() * speed;
    stateTime += dt;
    if (fadeDuration > 0) {
        fadeElapsed += dt;
        if (fadeElapsed >= fadeDuration) {
            previousState.clear();
            fadeDuration = 0;
            fadeElapsed = 0;
        }
    }
}

} // namespace engine
