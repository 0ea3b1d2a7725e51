/*
 * Simulates playback with a map from voice id to clip, parameters and time. Being in the map is
 * what counts as playing, so a paused voice still does; StopVoice erases the entry, and so does
 * AdvanceVoice when a non-looping clip runs out.
 */
#include "engine/audio/NullAudioOutput.h"

#include <cmath>

namespace engine {

VoiceId NullAudioOutput::StartVoice(const AudioClipPtr& clip, const VoiceParams& params, float startSeconds) {
    if (!clip) return 0;
    VoiceId id = nextId++;
    // A start at or past the clip's end is accepted; without looping, the voice ends at its next
    // unpaused advance.
    float t = startSeconds < 0 ? 0 : (startSeconds > clip->Length() ? clip->Length() : startSeconds);
    voices[id] = Voice{clip, params, t, false};
    ++started;
    return id;
}

void NullAudioOutput::StopVoice(VoiceId voice) {
    voices.erase(voice);
}

void NullAudioOutput::SetVoicePaused(VoiceId voice, bool paused) {
    auto it = voices.find(voice);
    if (it != voices.end()) it->second.paused = paused;
}

void NullAudioOutput::SetVoiceParams(VoiceId voice, const VoiceParams& params) {
    auto it = voices.find(voice);
    if (it != voices.end()) it->second.params = params;
}

void NullAudioOutput::SeekVoice(VoiceId voice, float seconds) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    float len = it->second.clip->Length();
    it->second.time = seconds < 0 ? 0 : (seconds > len ? len : seconds);
}

void NullAudioOutput::AdvanceVoice(VoiceId voice, float unscaledDelta) {
    auto it = voices.find(voice);
    if (it == voices.end() || it->second.paused) return;
    Voice& v = it->second;
    float pitch = v.params.pitch > 0 ? v.params.pitch : 0;
    float len = v.clip->Length();
    // A delta of 0.1 s at pitch 2 adds 0.2 s; a negative pitch counts as 0 and holds the time.
    v.time += unscaledDelta * pitch;
    if (v.time < len) return;
    if (!v.params.loop) {
        voices.erase(it); // the clip has played out
        return;
    }
    // Keeps the overshoot: 1.3 s in a 1 s clip becomes 0.3 s. A looping clip of zero length stays
    // at 0, as fmod by zero would give NaN.
    v.time = len > 0 ? std::fmod(v.time, len) : 0;
}

bool NullAudioOutput::IsVoicePlaying(VoiceId voice) const {
    return voices.count(voice) != 0;
}

float NullAudioOutput::VoiceTime(VoiceId voice) const {
    auto it = voices.find(voice);
    return it == voices.end() ? 0 : it->second.time;
}

} // namespace engine
