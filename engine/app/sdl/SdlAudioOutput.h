#pragma once
// The sound device through SDL2: an AudioOutput whose voices are mixed (AudioMixer) on SDL's audio
// thread, stereo floats at the device's rate. Open() picks the default device; when none opens,
// Create() logs a warning and hands back the null output instead, so a machine without sound plays
// silently rather than failing.
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"

namespace engine {

class SdlAudioOutput final : public AudioOutput {
public:
    // The SDL output on the default device, or the null output (with a logged warning).
    static std::unique_ptr<AudioOutput> Create();
    ~SdlAudioOutput() override;

    const char* Name() const override { return "sdl"; }
    VoiceId StartVoice(const AudioClipPtr& clip, const VoiceParams& params, float startSeconds) override;
    void StopVoice(VoiceId voice) override;
    void SetVoicePaused(VoiceId voice, bool paused) override;
    void SetVoiceParams(VoiceId voice, const VoiceParams& params) override;
    void SeekVoice(VoiceId voice, float seconds) override;
    // Lets go of voices that have played out (their clips are released on this thread).
    void AdvanceVoice(VoiceId voice, float unscaledDelta) override;
    bool IsVoicePlaying(VoiceId voice) const override;
    float VoiceTime(VoiceId voice) const override;

    int Frequency() const { return mixer->Frequency(); }

private:
    SdlAudioOutput() = default;
    bool Open(std::string& error);
    static void Callback(void* self, unsigned char* stream, int bytes);

    std::unique_ptr<AudioMixer> mixer;
    unsigned int device = 0;
    bool subsystem = false;
};

} // namespace engine
