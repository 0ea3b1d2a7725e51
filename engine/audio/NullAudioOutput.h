#pragma once
// The output without a device: it plays nothing but keeps time, advancing each voice by unscaled
// frame time × pitch, so a non-looping voice ends when its clip would and a looping one wraps.
#include <cstdint>
#include <unordered_map>

#include "engine/audio/AudioOutput.h"

namespace engine {

class NullAudioOutput final : public AudioOutput {
public:
    const char* Name() const override { return "null"; }
    VoiceId StartVoice(const AudioClipPtr& clip, const VoiceParams& params, float startSeconds) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void SetVoiceParams(VoiceId voice, const VoiceParams& params) override;
    void SeekVoice(VoiceId voice, float seconds) override;
    void AdvanceVoice(VoiceId voice, float unscaledDelta) override;
    bool IsVoicePlaying(VoiceId voice) const override;
    float VoiceTime(VoiceId voice) const override;

    uint64_t StartedCount() const { return started; }
    // Voices that are playing or paused.
    size_t LiveVoiceCount() const { return voices.size(); }

private:
    struct Voice {
        AudioClipPtr clip;
        VoiceParams params;
        float time;
        bool paused;
    };
    std::unordered_map<VoiceId, Voice> voices;
    VoiceId nextId = 1;
    uint64_t started = 0;
};

} // namespace engine
