/*
 * Runs a state machine over named states and turns its clocks into a pose for the rig. CrossFade
 * is where a state changes, Play being a fade of no length; Update then advances the clocks, ends
 * a finished fade and has ApplyPose blend the clips of both states. No fade running means an empty
 * previousState and a fadeDuration of 0, which are set together.
 */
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
        previousStateTime = stateTime;
        fadeDuration = duration;
    } else {
        previousState.clear();
        fadeDuration = 0;
    }
    fadeElapsed = 0;
    currentState = std::string(state);
    stateTime = 0;
    // Lets a switch made while the clock is frozen still reach the joints at the next Update.
    poseDirty = true;
}

float Animator::Weight() const {
    // For example, 0.05 s into a fade of 0.2 s the current state weighs 0.25.
    if (fadeDuration <= 0) return 1.0f;
    return std::min(1.0f, fadeElapsed / fadeDuration);
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

HumanPose Animator::PoseOf(const std::string& state, float time) const {
    const AnimationClip* clip = state.empty() ? nullptr : FindClip(state);
    return clip ? clip->Evaluate(time, rig.thighLength, rig.shinLength) : HumanPose{};
}

HumanPose Animator::CurrentPose() const {
    HumanPose now = PoseOf(currentState, stateTime);
    if (previousState.empty() || fadeDuration <= 0) return now;
    return HumanPose::Blend(PoseOf(previousState, previousStateTime), now, Weight());
}

void Animator::ApplyPose() {
    // poseDirty stays set here, so a rig bound later is posed even on a frozen clock.
    if (!rig.IsBound()) return;
    rig.Apply(CurrentPose());
    poseDirty = false;
}

void Animator::Update() {
    float dt = Time::DeltaTime() * speed;
    stateTime += dt;
    if (fadeDuration > 0) {
        // The outgoing motion keeps moving while it fades instead of freezing.
        previousStateTime += dt;
        fadeElapsed += dt;
        if (fadeElapsed >= fadeDuration) {
            previousState.clear();
            fadeDuration = 0;
            fadeElapsed = 0;
        }
    }
    // A frozen clock leaves the joints as they are (and the skin deformers with nothing to do).
    if (dt > 0 || poseDirty) ApplyPose();
}

} // namespace engine
