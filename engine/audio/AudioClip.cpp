/*
 * Builds clips in three forms: a bare length, ready samples, or a maker function run at the first
 * request. Each constructor replaces an unusable rate or channel count, takes a fresh id from one
 * atomic counter and settles the length. The destructor hands that id to the active output, so a
 * clip's last release always calls into the output.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<uint64_t> gNextClipId{1};

int ValidFrequency(int f, const std::string& name) {
    if (f > 0) return f;
    Log::Warning("AudioClip '" + name + "': sample rate " + std::to_string(f) +
                 " is not positive; using 44100");
    return 44100;
}
int ValidChannels(int c, const std::string& name) {
    if (c > 0) return c;
    Log::Warning("AudioClip '" + name + "': " + std::to_string(c) + " channels; using 1");
    return 1;
}
} // namespace

AudioClip::AudioClip(std::string n, float lengthSeconds, int f, int c)
    : id(gNextClipId++), length(lengthSeconds > 0 ? lengthSeconds : 0), frequency(ValidFrequency(f, n)),
      channels(ValidChannels(c, n)) {
    // Moved only in the body, because the initialisers above still read n for their warnings.
    name = std::move(n);
}

AudioClip::AudioClip(std::string n, std::vector<float> s, int f, int c)
    : id(gNextClipId++), length(0), frequency(ValidFrequency(f, n)), channels(ValidChannels(c, n)),
      samples(std::move(s)) {
    name = std::move(n);
    if (samples.size() % static_cast<size_t>(channels) != 0)
        Log::Warning("AudioClip '" + name + "': " + std::to_string(samples.size()) + " samples do not fill " +
                     std::to_string(channels) + " channels; the last frame is dropped");
    // Integer division leaves whole frames: 7 samples in 2 channels become 6, so 3 frames. The
    // mixer's indexing relies on this.
    samples.resize(samples.size() / static_cast<size_t>(channels) * static_cast<size_t>(channels));
    length = static_cast<float>(static_cast<double>(SampleFrames()) / frequency);
}

AudioClip::AudioClip(std::string n, int64_t frames, int f, int c, SampleMaker make)
    : id(gNextClipId++), length(0), frequency(ValidFrequency(f, n)), channels(ValidChannels(c, n)),
      laterFrames(std::max<int64_t>(frames, 0)), maker(std::move(make)) {
    name = std::move(n);
    length = static_cast<float>(static_cast<double>(laterFrames) / frequency);
    // An empty maker leaves pending false, so such a clip has a length and a frame count but no
    // samples.
    pending.store(static_cast<bool>(maker), std::memory_order_release);
}

void AudioClip::MakeSamples() const {
    // Threads arriving together wait here for the first one. If the maker throws, the flag stays
    // unset and pending stays true, so the next request tries again.
    std::call_once(makeOnce, [this] {
        std::vector<float> made = maker();
        const size_t want = static_cast<size_t>(laterFrames) * static_cast<size_t>(channels);
        if (made.size() != want) {
            Log::Warning("AudioClip '" + name + "': " + std::to_string(made.size()) + " samples made, " +
                         std::to_string(want) + " expected; cut or padded with silence");
            made.resize(want, 0.0f);
        }
        samples = std::move(made);
        maker = nullptr;
        // Must follow the move into samples: this release store pairs with the acquire load in
        // Samples(), so a thread that reads false also sees the finished vector.
        pending.store(false, std::memory_order_release);
    });
}

AudioClip::~AudioClip() {
    AudioOutput::Active().ReleaseClip(id);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string n, float lengthSeconds, int f, int c) {
    return std::make_shared<AudioClip>(std::move(n), lengthSeconds, f, c);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string n, std::vector<float> s, int f, int c) {
    return std::make_shared<AudioClip>(std::move(n), std::move(s), f, c);
}

std::shared_ptr<AudioClip> AudioClip::Later(std::string n, int64_t frames, int f, int c, SampleMaker make) {
    return std::make_shared<AudioClip>(std::move(n), frames, f, c, std::move(make));
}

int64_t AudioClip::SampleFrames() const {
    if (laterFrames >= 0) return laterFrames;
    if (!samples.empty()) return static_cast<int64_t>(samples.size() / static_cast<size_t>(channels));
    // Rounds to the nearest frame: 0.7 s at 44100 Hz comes to just under 30870 as a float, which
    // truncation alone would make 30869.
    return static_cast<int64_t>(static_cast<double>(length) * frequency + 0.5);
}

} // namespace engine
