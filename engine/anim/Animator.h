#pragma once
// The animator of one character model: a set of named states, the one playing now and an optional
// cross-fade into the next. When its rig is wired, each frame it poses the model's joints from the
// clips of the current (and fading) state, on scaled time: a paused game holds the pose.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/HumanRig.h"
#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    // The states this model can play, as the model's content names them. Empty: any name is accepted.
    std::vector<std::string> states;
    // Playback speed factor; 0 freezes the state's clock.
    float speed = 1.0f;
    // The joints this animator turns; without them only the state machine runs.
    HumanRig rig;
    // The motion of each state, by the clip's name; a state without a clip holds the rest pose.
    std::vector<AnimationClip> clips;

    // Switches to `state` at once, from its start. An unknown name logs a warning and changes nothing.
    void Play(std::string_view state);
    // Blends into `state` over `duration` seconds of scaled time; the state becomes current at once,
    // the previous one fades out. A duration of 0 or less is Play.
    void CrossFade(std::string_view state, float duration);

    bool HasState(std::string_view state) const;
    const std::string& CurrentState() const { return currentState; }
    // The state being faded out, or "" when no cross-fade runs.
    const std::string& PreviousState() const { return previousState; }
    // Seconds spent in the current state (advances only while the animator is enabled).
    float StateTime() const { return stateTime; }
    // Weight of the current state in [0, 1]; 1 when no cross-fade runs.
    float Weight() const;

    const AnimationClip* FindClip(std::string_view name) const;
    // The pose of the current moment (the fade included); the rest pose without a state.
    HumanPose CurrentPose() const;
    // Poses the rig now (Update does this every frame).
    void ApplyPose();

protected:
    void Update() override;

private:
    HumanPose PoseOf(const std::string& state, float time) const;

    std::string currentState;
    std::string previousState;
    float stateTime = 0;
    float previousStateTime = 0;
    float fadeDuration = 0;
    float fadeElapsed = 0;
    bool poseDirty = true;
};

} // namespace engine
