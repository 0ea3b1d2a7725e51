// The SDL sound output's mixer, driven by hand as the device thread would: volume, pitch by
// resampling, looping, ending, and channel layout.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// A clip whose every sample is its index (so the mixed values tell where playback is).
AudioClipPtr Ramp(int frames, int frequency, int channels = 1) {
    // Samples are interleaved by frame. The first channel holds frame / 1000 and any other its
    // negative, so frame 20 in stereo is 0.02 and -0.02, and swapped or merged sides show up.
    std::vector<float> s(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(f) * channels + c] =
                (c == 0 ? 1.0f : -1.0f) * static_cast<float>(f) / 1000.0f;
    return AudioClip::FromSamples("ramp", std::move(s), frequency, channels);
}

TEST(AudioMixerTest, MixesAtTheVoiceVolumeIntoBothChannels) {
    AudioMixer mixer(1000, 2);
    // The settings are volume, pitch and looping; the last argument is the start position in
    // seconds. The buffer of 8 floats holds 4 frames of 2 channels.
    mixer.Start(Ramp(100, 1000), {0.5f, 1.0f, false}, 0);
    std::vector<float> out(8);
    mixer.Mix(out.data(), 4);
    for (int f = 0; f < 4; ++f) {
        EXPECT_FLOAT_EQ(out[f * 2], 0.5f * f / 1000.0f);
        EXPECT_FLOAT_EQ(out[f * 2 + 1], 0.5f * f / 1000.0f) << "mono plays on both sides";
    }
}

TEST(AudioMixerTest, PitchResamplesAndRatesConvert) {
    struct Case {
        float pitch;
        int clipRate, deviceRate;
        // This is pitch * clipRate / deviceRate: a 500 Hz clip at pitch 1 on a 1000 Hz device
        // moves half a clip frame each time. Device frame 1 then falls between two samples and
        // must read 0.0005, halfway between them.
        float step; // clip frames per device frame
    };
    for (Case c : {Case{2.0f, 1000, 1000, 2.0f}, Case{0.5f, 1000, 1000, 0.5f}, Case{1.0f, 500, 1000, 0.5f}}) {
        AudioMixer mixer(c.deviceRate, 1);
        VoiceId v = mixer.Start(Ramp(1000, c.clipRate), {1.0f, c.pitch, false}, 0);
        std::vector<float> out(5);
        mixer.Mix(out.data(), 5);
        for (int f = 0; f < 5; ++f)
            EXPECT_NEAR(out[f], c.step * f / 1000.0f, 1e-6f) << "pitch " << c.pitch << " frame " << f;
        // Time is counted in seconds of the clip, not of the device: in the last case 5 * 0.5 /
        // 500 = 0.005.
        EXPECT_NEAR(mixer.Time(v), 5 * c.step / c.clipRate, 1e-6f);
    }
}

TEST(AudioMixerTest, ANonLoopingVoiceEndsWithItsClipAndALoopingOneWraps) {
    AudioMixer mixer(1000, 1);
    VoiceId once = mixer.Start(Ramp(10, 1000), {1, 1, false}, 0);
    VoiceId loop = mixer.Start(Ramp(10, 1000), {1, 1, true}, 0);
    std::vector<float> out(16);
    // Sixteen frames of a ten-frame clip: one voice runs out at frame 10, the other wraps and ends
    // at frame 6, which is 0.006 s.
    mixer.Mix(out.data(), 16);
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_NEAR(mixer.Time(loop), 0.006f, 1e-6f);
    // Frame 12: the looping ramp is at 2 again, the other has stopped.
    EXPECT_NEAR(out[12], 2 / 1000.0f, 1e-6f);
    // The ended voice no longer plays but is dropped from the count by this call.
    mixer.Collect();
    EXPECT_EQ(mixer.VoiceCount(), 1u);
}

TEST(AudioMixerTest, PausedVoicesAreSilentAndHoldTheirPlace) {
    AudioMixer mixer(1000, 1);
    VoiceId v = mixer.Start(Ramp(100, 1000), {1, 1, false}, 0.05f);
    mixer.SetPaused(v, true);
    // Filled with 7 so that silence has to be written: a mix that skipped paused voices without
    // clearing the buffer would leave the old values.
    std::vector<float> out(4, 7.0f);
    mixer.Mix(out.data(), 4);
    for (float s : out)
        EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(mixer.Time(v), 0.05f, 1e-6f);
    mixer.SetPaused(v, false);
    // The new place is 0.02 * 1000 = frame 20, so the next sample mixed is 0.02 and not the 0.05
    // where the voice was paused.
    mixer.Seek(v, 0.02f);
    mixer.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 20 / 1000.0f, 1e-6f);
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.Time(v), 0.0f);
}

TEST(AudioMixerTest, StereoKeepsItsSidesAndLoudMixesAreClipped) {
    AudioMixer stereo(1000, 2);
    // Starting at 0.01 s puts the first mixed frame at clip frame 10, away from zero, where the
    // two sides could not be told apart.
    stereo.Start(Ramp(100, 1000, 2), {1, 1, false}, 0.01f);
    std::vector<float> out(2);
    stereo.Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.01f, 1e-6f);
    EXPECT_NEAR(out[1], -0.01f, 1e-6f);

    AudioMixer loud(1000, 1);
    auto full = AudioClip::FromSamples("full", std::vector<float>(100, 0.8f), 1000, 1);
    loud.Start(full, {1, 1, false}, 0);
    loud.Start(full, {1, 1, false}, 0);
    std::vector<float> one(1);
    loud.Mix(one.data(), 1);
    // The voices add up to 0.8 + 0.8 = 1.6, which is cut to full scale.
    EXPECT_EQ(one[0], 1.0f);
}

TEST(AudioMixerTest, AClipWithoutSamplesKeepsTimeSilently) {
    AudioMixer mixer(1000, 1);
    // Its length is 0.01 * 1000 = 10 frames. The first six leave it playing at 0.006 s, the next
    // six carry it past the end.
    VoiceId v = mixer.Start(AudioClip::Create("length only", 0.01f, 1000), {1, 1, false}, 0);
    std::vector<float> out(6);
    mixer.Mix(out.data(), 6);
    EXPECT_TRUE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Time(v), 0.006f, 1e-6f);
    mixer.Mix(out.data(), 6);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

TEST(AudioMixerTest, AClipMadeLaterIsMadeOnceWhenItsVoiceStartsAndNotBefore) {
    int made = 0;
    // The frame count and rate are given up front, so the length, 100 / 1000 = 0.1 s, is known
    // without calling the function.
    AudioClipPtr later = AudioClip::Later("later", 100, 1000, 1, [&made] {
        ++made;
        return Ramp(100, 1000)->Samples();
    });
    EXPECT_EQ(later->SampleFrames(), 100);
    EXPECT_FLOAT_EQ(later->Length(), 0.1f);
    EXPECT_TRUE(later->HasSamples());
    EXPECT_FALSE(later->SamplesMade());
    EXPECT_EQ(made, 0) << "knowing its length makes nothing";

    AudioMixer mixer(1000, 1);
    mixer.Start(later, {1, 1, false}, 0);
    EXPECT_TRUE(later->SamplesMade()) << "made on the thread that starts the voice, not the device's";
    std::vector<float> out(4);
    mixer.Mix(out.data(), 4);
    EXPECT_FLOAT_EQ(out[3], 0.003f);
    // A second voice on the same clip shares the samples already made.
    mixer.Start(later, {1, 1, false}, 0);
    EXPECT_EQ(made, 1);
}

TEST(AudioMixerTest, AClipMadeLaterHasTheFramesItPromisedAndIsMadeOnceWhoeverAsksFirst) {
    struct Case {
        const char* what;
        size_t given;
    };
    for (Case c : {Case{"too few: padded with silence", 3}, Case{"too many: cut", 50}, Case{"as promised", 10}}) {
        LogCapture log;
        // Atomic because either thread may be the one that runs the maker.
        std::atomic<int> made{0};
        AudioClipPtr clip = AudioClip::Later("later", 10, 1000, 1, [&made, c] {
            ++made;
            return std::vector<float>(c.given, 0.5f);
        });
        // Both threads ask at about the same time; whichever comes first makes the samples and the
        // other must get the same ones.
        std::thread other([&clip] { clip->Samples(); });
        const std::vector<float>& here = clip->Samples();
        other.join();
        EXPECT_EQ(made.load(), 1) << c.what;
        ASSERT_EQ(here.size(), 10u) << c.what;
        // Looks at the last sample that came from the maker: index 2 when 3 were given, index 9
        // when 10 or 50 were.
        EXPECT_EQ(here[std::min<size_t>(c.given, 10) - 1], 0.5f) << c.what;
        EXPECT_EQ(here.back(), c.given >= 10 ? 0.5f : 0.0f) << c.what;
        EXPECT_EQ(clip->SampleFrames(), 10) << c.what;
        // A wrong count is reported once, not once for each thread that asked.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.given == 10 ? 0u : 1u) << c.what;
    }
}

} // namespace
