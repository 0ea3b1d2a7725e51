// Audio sources on the null output: how long a clip plays at a pitch, looping, pausing, and what
// happens when the source or its object goes away.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Plays clips through sources in a stepped world and checks what the null output, which keeps time
// without a device, reports back. A source starts a voice with Play, the world's audio phase
// passes on changes and advances the voice by the frame's unscaled time multiplied by the pitch,
// and the source then reads its position or finds that it has ended. Because the active output is
// shared, its voice counts show whether stopping, restarting or destroying a source left a voice
// behind. The last test checks the clip alone, without a world.
NullAudioOutput& Null() {
    return dynamic_cast<NullAudioOutput&>(AudioOutput::Active());
}

// Frames of 1/8 s: exact in binary, so times add up without rounding.
constexpr float FRAME = 0.125f;

class AudioSourceTest : public ::testing::Test {
protected:
    // The clip has a length but no samples, which is enough for timing. Playback is left to the
    // test, so it can still change the source first.
    AudioSource* MakeSource(float clipSeconds, float pitch = 1, bool loop = false) {
        AudioSource* s = world.CreateGameObject("SFX_beep")->AddComponent<AudioSource>();
        s->clip = AudioClip::Create("beep", clipSeconds);
        s->pitch = pitch;
        s->loop = loop;
        return s;
    }
    // Returns the number of the step in which the source fell silent, counting from 1. A source
    // that never stops gives -1 at the limit, so it fails a comparison and does not hang the test.
    int FramesUntilSilent(AudioSource* s, int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(FRAME);
            if (!s->IsPlaying()) return i;
        }
        return -1;
    }
    World world;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthDividedByThePitch) {
    struct Case {
        float length, pitch;
        int frames;
    };
    // The frames are length / pitch / 0.125: 1 s at pitch 2 gives 4. A clip of no length still
    // counts as playing after Play and ends in the first step.
    const Case cases[] = {{1, 2, 4}, {1, 1, 8}, {1, 0.5f, 16}, {0.5f, 1, 4}, {0, 1, 1}};
    for (const Case& c : cases) {
        AudioSource* s = MakeSource(c.length, c.pitch);
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(FramesUntilSilent(s), c.frames) << c.length << " s at pitch " << c.pitch;
        // Once the clip has ended the position reads 0, not the clip's length.
        EXPECT_EQ(s->PlaybackTime(), 0.0f);
    }
    EXPECT_EQ(Null().LiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlaybackStartedDuringAFrameIsFirstAdvancedInTheNext) {
    AudioSource* s = MakeSource(1, 2);
    world.Step(FRAME);
    s->Play(); // as if from an Update: this frame's audio phase must not count it
    EXPECT_FLOAT_EQ(s->PlaybackTime(), 0.0f);
    world.Step(FRAME);
    EXPECT_FLOAT_EQ(s->PlaybackTime(), 0.25f);
}

TEST_F(AudioSourceTest, ALoopingClipKeepsPlayingAndWraps) {
    AudioSource* s = MakeSource(1, 2, true);
    s->Play();
    for (int i = 0; i < 10; ++i)
        world.Step(FRAME); // 2.5 s of clip
    EXPECT_TRUE(s->IsPlaying());
    // Ten frames of 0.125 s at pitch 2 make 2.5 s, which is two full rounds and 0.5 s. The
    // remaining half second then takes two steps of 0.25 s.
    EXPECT_FLOAT_EQ(s->PlaybackTime(), 0.5f);
    s->loop = false; // the output hears it in the next audio phase
    EXPECT_EQ(FramesUntilSilent(s), 2);
}

TEST_F(AudioSourceTest, ChangesWhilePlayingReachTheOutput) {
    AudioSource* s = MakeSource(1);
    s->Play();
    world.Step(FRAME);
    world.Step(FRAME); // 0.25 s in
    s->pitch = 3;
    EXPECT_EQ(FramesUntilSilent(s), 2); // 0.25 + 0.375 + 0.375 >= 1
    s->Play();
    s->Play(); // a restart, not a second voice
    EXPECT_EQ(Null().LiveVoiceCount(), 1u);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndDisablingPausesUntilEnabled) {
    AudioSource* s = MakeSource(1);
    s->Play();
    world.Step(FRAME);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(s->IsPaused());
    // Stepped while paused, so a voice that kept running would read 0.25 below and not 0.125.
    world.Step(FRAME);
    EXPECT_FLOAT_EQ(s->PlaybackTime(), 0.125f);
    s->UnPause();
    world.Step(FRAME);
    EXPECT_FLOAT_EQ(s->PlaybackTime(), 0.25f);

    // Deactivating the object silences the source but keeps its voice and place, unlike Stop,
    // after which no voice is left.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    world.Step(FRAME);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->PlaybackTime(), 0.25f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(Null().LiveVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, TimeRunsOnUnscaledTimeSoAPausedGameStillHearsItsClipsEnd) {
    AudioSource* s = MakeSource(0.5f);
    s->Play();
    // With a scale of 0 scaled time stands still, and a voice that followed it would never end.
    // The 0.5 s clip still takes its 4 frames.
    Time::SetTimeScale(0);
    EXPECT_EQ(FramesUntilSilent(s), 4);
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsItsVoice) {
    AudioSource* s = MakeSource(5);
    s->Play();
    world.Step(FRAME);
    EXPECT_EQ(Null().LiveVoiceCount(), 1u);
    // The delay of 0.25 s is two frames, so the object is gone, and its voice with it, after the
    // second step.
    world.Destroy(s->gameObject(), 0.25f);
    world.Step(FRAME);
    world.Step(FRAME);
    EXPECT_EQ(Null().LiveVoiceCount(), 0u);
    world.Step(FRAME); // the world's audio phase runs on without sources
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnceAndAMissingClipIsReported) {
    GameObject* go = world.CreateGameObject("music");
    {
        World::BuildScope build(world); // as a template wires fields before Awake
        AudioSource* s = go->AddComponent<AudioSource>();
        s->clip = AudioClip::Create("theme", 10);
        s->playOnAwake = true;
    }
    // By now the build scope has closed and Awake has run with the clip and playOnAwake already
    // set. Had Awake run inside AddComponent, it would have found neither.
    AudioSource* s = go->GetComponent<AudioSource>();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(Null().StartedCount(), 1u);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Null().StartedCount(), 1u) << "enabling again resumes, it does not start over";

    AudioSource* empty = world.CreateGameObject("empty")->AddComponent<AudioSource>();
    LogCapture log;
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no clip to play"));
}

TEST(AudioClipTest, ALengthFollowsFromSamplesAndBadFormatsAreCorrected) {
    // The 44100 values are shared by 2 channels, giving 22050 frames, which last 1 s at 22050 Hz.
    auto clip = AudioClip::FromSamples("tone", std::vector<float>(44100, 0.0f), 22050, 2);
    EXPECT_EQ(clip->SampleFrames(), 22050);
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    EXPECT_TRUE(clip->HasSamples());

    LogCapture log;
    // Two corrections, each with its own warning: a frequency of 0 becomes 44100, and the fifth
    // sample, half of a stereo frame, is dropped.
    auto odd = AudioClip::FromSamples("odd", std::vector<float>(5, 0.0f), 0, 2);
    EXPECT_EQ(odd->Frequency(), 44100);
    EXPECT_EQ(odd->Samples().size(), 4u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(AudioClip::Create("neg", -3)->Length(), 0.0f);
}

} // namespace
