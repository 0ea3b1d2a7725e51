#pragma once
// A sound: its length, sample rate and channel count, and optionally its samples (interleaved
// floats in -1..1, for outputs that mix). The samples may be made only when first asked for
// (Later): an output that does not mix (headless, offscreen) never pays for them. Clips are shared
// by shared_ptr; when the last owner lets go, the active audio output is told to drop its copy.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip of `lengthSeconds` without samples (the null output only needs the length).
    AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 1);
    // A clip made of `samples` (interleaved, `channels` per frame); its length follows from them.
    AudioClip(std::string name, std::vector<float> samples, int frequency, int channels);
    // See Later.
    using SampleMaker = std::function<std::vector<float>()>;
    AudioClip(std::string name, int64_t frames, int frequency, int channels, SampleMaker make);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                             int channels = 1);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels);
    // A clip of `frames` sample frames whose samples `make` gives the first time they are asked for
    // (from any thread; the first caller makes them, others wait). Should `make` give another count,
    // the samples are cut or padded with silence to `frames`, with a warning.
    static std::shared_ptr<AudioClip> Later(std::string name, int64_t frames, int frequency, int channels,
                                            SampleMaker make);

    // Unique for the process, never reused (never 0).
    uint64_t Id() const { return id; }
    std::string name;
    float Length() const { return length; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    // Sample frames (one sample per channel each).
    int64_t SampleFrames() const;
    bool HasSamples() const { return pending.load(std::memory_order_acquire) || !samples.empty(); }
    // Makes them first for a clip made Later (an output that mixes asks when a voice starts, so the
    // device's thread finds them made).
    const std::vector<float>& Samples() const {
        if (pending.load(std::memory_order_acquire)) MakeSamples();
        return samples;
    }
    // Whether the samples are there (always, except for a clip made Later that nobody asked yet).
    bool SamplesMade() const { return !pending.load(std::memory_order_acquire); }

private:
    void MakeSamples() const;

    uint64_t id;
    float length;
    int frequency;
    int channels;
    mutable std::vector<float> samples;
    // A clip made Later: its frame count, and what makes its samples until they are made.
    int64_t laterFrames = -1;
    mutable SampleMaker maker;
    mutable std::once_flag makeOnce;
    mutable std::atomic<bool> pending{false};
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace engine
