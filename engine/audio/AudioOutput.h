#pragma once
// The sound device: plays voices (one clip each) for the audio sources. One output is active at a
// time, chosen at start-up; the null output is active until another is set and after every test
// reset. Sources keep their own state; the output only plays, so an output that mixes in real time
// reports the true position and one without a device advances time itself (AdvanceVoice).
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"

namespace engine {

using VoiceId = uint64_t;

struct VoiceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    constexpr bool operator==(const VoiceParams&) const = default;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual const char* Name() const = 0;

    // Starts `clip` at `startSeconds` into it; returns a voice id (never 0), or 0 when it cannot play.
    virtual VoiceId StartVoice(const AudioClipPtr& clip, const VoiceParams& params, float startSeconds) = 0;
    // Unknown ids are ignored by every voice call.
    virtual void StopVoice(VoiceId voice) = 0;
    virtual void SetVoicePaused(VoiceId voice, bool paused) = 0;
    virtual void SetVoiceParams(VoiceId voice, const VoiceParams& params) = 0;
    virtual void SeekVoice(VoiceId voice, float seconds) = 0;
    // Once a frame per playing voice, in the audio phase, with the frame's unscaled delta. Outputs
    // that play in real time ignore it.
    virtual void AdvanceVoice(VoiceId /*voice*/, float /*unscaledDelta*/) {}
    // False once a non-looping clip has ended, after StopVoice, and for unknown ids; a paused voice
    // still counts as playing.
    virtual bool IsVoicePlaying(VoiceId voice) const = 0;
    // Seconds into the clip (0 for unknown ids).
    virtual float VoiceTime(VoiceId voice) const = 0;
    // The clip of that id is gone: drop anything kept for it.
    virtual void ReleaseClip(uint64_t /*clipId*/) {}

    static AudioOutput& Active();
    // Null puts the null output back. Voices of the previous output are not carried over.
    static void SetActive(std::unique_ptr<AudioOutput> output);
};

} // namespace engine
