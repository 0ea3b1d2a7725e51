/*
 * Keeps the voices in start order and adds them into the device's buffer. Control calls look a
 * voice up by id and change its fields under the lock; Mix reads those fields, moves each position
 * on and marks finished voices as ended. Mix never erases a voice: Start, Stop and Collect do that
 * through CollectLocked, which hands the clips back to be released after unlocking.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::AudioMixer(int deviceFrequency, int deviceChannels)
    : frequency(deviceFrequency > 0 ? deviceFrequency : 48000),
      channels(deviceChannels > 0 ? deviceChannels : 2) {
    // Start makes room before it adds, so the list never outgrows this reservation and is not
    // reallocated while the device thread waits for the lock.
    voices.reserve(MAX_VOICES);
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (Voice& v : voices)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const {
    for (const Voice& v : voices)
        if (v.id == id) return &v;
    return nullptr;
}

// The caller must hold the mutex, and must own a list that outlives the lock.
void AudioMixer::CollectLocked(std::vector<AudioClipPtr>& released) {
    for (Voice& v : voices)
        if (v.ended && v.clip) released.push_back(std::move(v.clip));
    voices.erase(std::remove_if(voices.begin(), voices.end(), [](const Voice& v) { return v.ended; }),
                 voices.end());
}

VoiceId AudioMixer::Start(const AudioClipPtr& clip, const VoiceParams& params, float startSeconds) {
    if (!clip) return 0;
    // Samples still to be made are made here, on the caller's thread and outside the lock, so that
    // the device's thread never makes them while it mixes.
    clip->Samples();
    // Clips let go of here are released after the lock, on the main thread.
    std::vector<AudioClipPtr> released;
    std::lock_guard<std::mutex> lock(mutex);
    CollectLocked(released);
    // Ended voices were swept just above, so a live one is displaced only when all 64 places are
    // really taken. New voices go to the back, which makes the front the oldest; its id is unknown
    // from here on.
    if (voices.size() >= MAX_VOICES) {
        released.push_back(std::move(voices.front().clip));
        voices.erase(voices.begin());
    }
    double len = static_cast<double>(clip->Length());
    double start = std::clamp(static_cast<double>(startSeconds), 0.0, len);
    VoiceId id = nextId++;
    // Position counts the clip's own frames, not the device's: 0.5 s into a 44100 Hz clip is 22050
    // on any device.
    voices.push_back({id, clip, params, start * clip->Frequency(), false, false});
    return id;
}

void AudioMixer::Stop(VoiceId id) {
    // Declared before the lock, so it is destroyed after the unlock. A clip's destructor calls
    // into the active output, and that must not happen with this mutex held.
    std::vector<AudioClipPtr> released;
    std::lock_guard<std::mutex> lock(mutex);
    if (Voice* v = Find(id)) v->ended = true;
    CollectLocked(released);
}

void AudioMixer::SetPaused(VoiceId id, bool paused) {
    std::lock_guard<std::mutex> lock(mutex);
    if (Voice* v = Find(id)) v->paused = paused;
}

void AudioMixer::SetParams(VoiceId id, const VoiceParams& params) {
    std::lock_guard<std::mutex> lock(mutex);
    if (Voice* v = Find(id)) v->params = params;
}

void AudioMixer::Seek(VoiceId id, float seconds) {
    std::lock_guard<std::mutex> lock(mutex);
    Voice* v = Find(id);
    // Seeking does not revive an ended voice, even while it is still in the list.
    if (!v || v->ended) return;
    double len = static_cast<double>(v->clip->Length());
    v->position = std::clamp(static_cast<double>(seconds), 0.0, len) * v->clip->Frequency();
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex);
    const Voice* v = Find(id);
    return v && !v->ended;
}

float AudioMixer::Time(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex);
    const Voice* v = Find(id);
    if (!v || v->ended) return 0;
    return static_cast<float>(v->position / v->clip->Frequency());
}

void AudioMixer::Collect() {
    std::vector<AudioClipPtr> released;
    std::lock_guard<std::mutex> lock(mutex);
    CollectLocked(released);
}

size_t AudioMixer::VoiceCount() const {
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    // Ended voices stay listed until the next sweep, so the list's size alone would count too
    // many.
    for (const Voice& v : voices)
        if (!v.ended) ++n;
    return n;
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    std::lock_guard<std::mutex> lock(mutex);
    for (Voice& v : voices)
        if (!v.ended && !v.paused) MixVoice(v, out, frames);
    // Limits the finished sum, not each voice: two voices at 0.8 add up to 1.6 and come out as 1.
    for (size_t i = 0, n = static_cast<size_t>(frames) * channels; i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const double pitch = v.params.pitch > 0 ? v.params.pitch : 0.0;
    // Clip frames to move per device frame: a 44100 Hz clip on a 48000 Hz device steps 0.91875 at
    // pitch 1 and 1.8375 at pitch 2.
    const double step = pitch * clip.Frequency() / frequency;
    const int64_t total = clip.SampleFrames();
    const double length =
        total > 0 ? static_cast<double>(total) : static_cast<double>(clip.Length()) * clip.Frequency();
    // An empty clip ends at once, or stays alive and silent when looping. Returning here also
    // keeps a zero length out of the fmod calls below.
    if (length <= 0) {
        v.ended = !v.params.loop;
        return;
    }
    if (step <= 0) return; // pitch 0 holds the clip in place, silent
    const float volume = std::clamp(v.params.volume, 0.0f, 1.0f);
    if (!clip.HasSamples() || volume <= 0) {
        // Nothing to hear: keep time only.
        v.position += step * frames;
        // Silent voices end and wrap like audible ones, so a source unmuted later is heard at the
        // point it would have reached.
        if (v.position >= length) {
            if (v.params.loop)
                v.position = std::fmod(v.position, length);
            else
                v.ended = true;
        }
        return;
    }
    const std::vector<float>& s = clip.Samples();
    const int cc = clip.Channels();
    for (int f = 0; f < frames; ++f) {
        // Checked before each read, so i0 stays inside the clip. The remainder is used because a
        // large step can pass a short clip's end more than once: position 250 in 100 frames
        // becomes 50.
        if (v.position >= length) {
            if (!v.params.loop) {
                v.ended = true;
                return;
            }
            v.position = std::fmod(v.position, length);
        }
        const int64_t i0 = static_cast<int64_t>(v.position);
        int64_t i1 = i0 + 1;
        // The last frame blends towards frame 0 in a loop, which joins the seam smoothly;
        // otherwise it blends with itself, so nothing past the end is read.
        if (i1 >= total) i1 = v.params.loop ? 0 : i0;
        const float t = static_cast<float>(v.position - static_cast<double>(i0));
        auto sample = [&](int ch) {
            float a = s[static_cast<size_t>(i0 * cc + ch)], b = s[static_cast<size_t>(i1 * cc + ch)];
            return a + (b - a) * t;
        };
        float* o = out + static_cast<size_t>(f) * channels;
        if (channels == 1) {
            float sum = 0;
            for (int ch = 0; ch < cc; ++ch)
                sum += sample(ch);
            // Averaged, so a clip with more channels is not louder on a mono device: 0.6 and 0.2
            // give 0.4.
            o[0] += sum / static_cast<float>(cc) * volume;
        } else {
            // Mono to both sides; stereo (or more) as left and right, further channels dropped.
            float left = sample(0), right = cc > 1 ? sample(1) : left;
            // On a device with more than two channels the others receive nothing from any voice.
            o[0] += left * volume;
            o[1] += right * volume;
        }
        v.position += step;
    }
    // The last step may have crossed the end after the loop's own check. Settling it now lets
    // IsPlaying and Time answer correctly before the next Mix.
    if (v.position >= length) {
        if (v.params.loop)
            v.position = std::fmod(v.position, length);
        else
            v.ended = true;
    }
}

} // namespace engine
