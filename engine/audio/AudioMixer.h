#pragma once
// Mixes the playing voices into an interleaved float stream: each voice's clip samples at its
// volume, its pitch by resampling (linear interpolation, so pitch 2 plays an octave up in half the
// time), looping or ending at the clip's end. Thread-safe: the device thread calls Mix while the
// main thread starts, stops and changes voices; one mutex guards the voice list.
//
// Clips are only released on the main thread: an ended voice keeps its clip until the next main
// thread call (Collect, or any voice call), so a clip's last owner is never dropped on the device
// thread. A clip without samples plays silence but keeps time.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class AudioMixer {
public:
    // Voices at once; a start beyond them takes the place of the oldest.
    static constexpr size_t MAX_VOICES = 64;

    AudioMixer(int deviceFrequency, int deviceChannels);

    VoiceId Start(const AudioClipPtr& clip, const VoiceParams& params, float startSeconds);
    void Stop(VoiceId voice);
    void SetPaused(VoiceId voice, bool paused);
    void SetParams(VoiceId voice, const VoiceParams& params);
    void Seek(VoiceId voice, float seconds);
    bool IsPlaying(VoiceId voice) const;
    float Time(VoiceId voice) const;
    // Drops voices that have ended (main thread).
    void Collect();
    size_t VoiceCount() const;

    // Writes `frames` frames (deviceChannels floats each) into `out`, replacing what was there.
    void Mix(float* out, int frames);

    int Frequency() const { return frequency; }
    int Channels() const { return channels; }

private:
    struct Voice {
        VoiceId id;
        AudioClipPtr clip;
        VoiceParams params;
        double position; // in clip sample frames
        bool paused;
        bool ended;
    };
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    // Moves the clips of ended voices into `released`, to be let go of after the lock.
    void CollectLocked(std::vector<AudioClipPtr>& released);
    void MixVoice(Voice& v, float* out, int frames);

    mutable std::mutex mutex;
    std::vector<Voice> voices;
    VoiceId nextId = 1;
    int frequency;
    int channels;
};

} // namespace engine
