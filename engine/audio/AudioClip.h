#pragma once
// A sound: its length, sample rate and channel count, and optionally its samples (interleaved
// floats in -1..1, for outputs that mix). Clips are shared by shared_ptr; when the last owner lets
// go, the active audio output is told to drop its copy.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // A clip of `lengthSeconds` without samples (the null output only needs the length).
    AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 1);
    // A clip made of `samples` (interleaved, `channels` per frame); its length follows from them.
    AudioClip(std::string name, std::vector<float> samples, int frequency, int channels);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                             int channels = 1);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency,
                                                  int channels);

    // Unique for the process, never reused (never 0).
    uint64_t Id() const { return id; }
    std::string name;
    float Length() const { return length; }
    int Frequency() const { return frequency; }
    int Channels() const { return channels; }
    // Sample frames (one sample per channel each).
    int64_t SampleFrames() const;
    bool HasSamples() const { return !samples.empty(); }
    const std::vector<float>& Samples() const { return samples; }

private:
    uint64_t id;
    float length;
    int frequency;
    int channels;
    std::vector<float> samples;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace engine
