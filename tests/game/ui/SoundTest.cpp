// Sound effects and music: playback objects live as long as the clip at its pitch, a Sound never
// stacks copies, the switch only stops new effects, one manager per game, and the music fade.
#include <gtest/gtest.h>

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

} // namespace
