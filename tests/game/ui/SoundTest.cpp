// Sound effects and music: playback objects live as long as the clip at its pitch, a Sound never
// stacks copies, the switch only stops new effects, one manager per game, the music fade, and the
// music player that starts the music with the scene and follows the player's music level.
#include <gtest/gtest.h>

#include "game/ui/MusicPlayer.h"
#include "game/ui/SoundManager.h"

using namespace engine;

namespace {

struct SoundTest : ::testing::Test {
    World world;
    SoundManager* manager = nullptr;
    void SetUp() override {
        world.LoadScene([this](World& w) { manager = w.CreateGameObject("Sound")->AddComponent<SoundManager>(); });
        world.Step(0.01f);
    }
    int LiveEffects() const {
        int n = 0;
        for (const auto& go : world.Objects()) n += go->name.rfind("SFX_", 0) == 0;
        return n;
    }
    float SecondsUntilNoEffects(float dt = 0.01f) {
        float t = 0;
        while (LiveEffects() > 0 && t < 10) {
            world.Step(dt);
            t += dt;
        }
        return t;
    }
};

TEST_F(SoundTest, PlaybackObjectGoesWhenTheClipHasPlayedAtItsPitch) {
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) {
        GameObject* go = world.CreateGameObject("button");
        auto* sound = go->AddComponent<Sound>();
        sound->sound = AudioClip::Create("click", 1.0f);
        sound->minPitch = 0.9f;
        sound->maxPitch = 1.1f;
        sound->Play();
        ASSERT_TRUE(sound->audioSource);
        float pitch = sound->audioSource->pitch;
        EXPECT_GE(pitch, 0.9f);
        EXPECT_LE(pitch, 1.1f);
        float lived = SecondsUntilNoEffects();
        EXPECT_NEAR(lived, 1.0f / pitch, 0.03f);
        EXPECT_GE(lived, 0.9f);
        EXPECT_LE(lived, 1.12f);
        world.Destroy(go);
    }
}

TEST_F(SoundTest, RepeatedPlayDoesNotStackAndStopRemovesThePlayback) {
    auto* sound = world.CreateGameObject("xray")->AddComponent<Sound>();
    sound->sound = AudioClip::Create("hum", 0.5f);
    for (int i = 0; i < 5; ++i) {
        sound->Play();
        world.Step(0.01f);
    }
    EXPECT_EQ(LiveEffects(), 1);
    sound->Stop();
    world.Step(0.01f);
    EXPECT_EQ(LiveEffects(), 0);
    EXPECT_FALSE(sound->audioSource);
}

TEST_F(SoundTest, SwitchingEffectsOffSuppressesOnlyNewPlaybacks) {
    AudioSource* playing = manager->PlaySFX(AudioClip::Create("long", 1.0f), 1, true, 1);
    ASSERT_NE(playing, nullptr);
    Ref<AudioSource> ref = playing;
    manager->SetSoundsEnable(false);
    EXPECT_EQ(manager->PlaySFX(AudioClip::Create("new", 1.0f), 1, true, 1), nullptr);
    world.Step(0.1f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->IsPlaying());
    EXPECT_EQ(ref->gameObject()->name, "SFX_long");
}

TEST_F(SoundTest, ASecondManagerInANewSceneRemovesItselfAndTheFirstKeepsItsMusic) {
    SoundManager* first = manager;
    world.LoadScene([](World& w) { w.CreateGameObject("Sound")->AddComponent<SoundManager>(); });
    world.Step(0.01f);
    EXPECT_EQ(SoundManager::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<SoundManager>().size(), 1u);
}

TEST_F(SoundTest, MusicStartsAfterTheDelayAndFadesToItsTarget) {
    GameObject* musicObject = world.CreateGameObject("Music");
    auto* music = musicObject->AddComponent<AudioSource>();
    music->clip = AudioClip::Create("theme", 30.0f);
    manager->musicSource = music;
    manager->PlayMusic();
    for (int i = 0; i < 490; ++i) world.Step(0.01f); // 4.9 s
    EXPECT_FALSE(manager->isMusicPlaying);
    for (int i = 0; i < 20; ++i) world.Step(0.01f);
    EXPECT_TRUE(manager->isMusicPlaying);
    EXPECT_TRUE(music->loop);
    EXPECT_LT(music->volume, 0.01f);
    for (int i = 0; i < 250; ++i) world.Step(0.01f); // about half the fade
    EXPECT_NEAR(music->volume, 0.05f, 0.01f);
    for (int i = 0; i < 260; ++i) world.Step(0.01f);
    EXPECT_FLOAT_EQ(music->volume, 0.1f);
    manager->PlayMusic(); // already playing: nothing restarts
    world.Step(0.01f);
    EXPECT_FLOAT_EQ(music->volume, 0.1f);
}

// The scene's music player over a manager with a 1 s delay and a 2 s fade, steps of 1/8 s (exact
// in binary), the player's level set by the test.
struct MusicPlayerTest : SoundTest {
    AudioSource* music = nullptr;
    MusicPlayer* player = nullptr;
    float level = 1;
    void SetUp() override {
        SoundTest::SetUp();
        music = world.CreateGameObject("Music")->AddComponent<AudioSource>();
        music->clip = AudioClip::Create("theme", 30.0f);
        manager->musicSource = music;
        manager->delayBeforeStart = 1;
        manager->fadeDuration = 2;
        player = manager->gameObject()->AddComponent<MusicPlayer>();
        player->volume = 0.4f;
        player->level = [this] { return level; };
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 8); ++i)
            world.Step(0.125f);
    }
};

TEST_F(MusicPlayerTest, TheSceneStartsTheMusicAfterTheDelayAndFadesItToVolumeTimesLevel) {
    level = 0.5f;
    Seconds(0.875f);
    EXPECT_FALSE(music->IsPlaying());
    Seconds(0.5f);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->loop);
    EXPECT_LT(music->volume, 0.1f);
    Seconds(3);
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
}

TEST_F(MusicPlayerTest, LevelZeroKeepsItSilentEvenWhenTurnedDownDuringTheDelay) {
    for (bool fromTheStart : {true, false}) {
        SCOPED_TRACE(fromTheStart ? "zero from the start" : "zero during the delay");
        if (fromTheStart) {
            level = 0;
            Seconds(0.5f); // the scene starts with the level at 0
        } else {
            level = 1;
            player->Apply();
            Seconds(0.5f);
            level = 0;
            player->Apply(); // the start is still waiting out its delay
        }
        Seconds(4);
        EXPECT_FALSE(music->IsPlaying());
        EXPECT_FALSE(manager->isMusicPlaying);
        // Back up: the music starts anew, after the delay.
        level = 1;
        player->Apply();
        Seconds(0.875f);
        EXPECT_FALSE(music->IsPlaying());
        Seconds(3);
        EXPECT_TRUE(music->IsPlaying());
        EXPECT_FLOAT_EQ(music->volume, 0.4f);
        level = 0;
        player->Apply();
        Seconds(0.25f);
        EXPECT_FALSE(music->IsPlaying());
    }
}

TEST_F(MusicPlayerTest, ANewLevelDuringTheFadeBecomesWhereTheFadeEnds) {
    Seconds(2); // a second into the fade
    ASSERT_TRUE(music->IsPlaying());
    level = 0.25f;
    player->Apply();
    EXPECT_FLOAT_EQ(music->volume, 0.1f);
    Seconds(0.5f);
    EXPECT_LT(music->volume, 0.1f); // still fading in, now towards 0.1
    Seconds(2);
    EXPECT_FLOAT_EQ(music->volume, 0.1f);
}

} // namespace
