// The game scene's music: it starts after the scene's delay, fades in to the scene's music volume
// times the player's music volume from the settings, stops when the player turns it to 0 and starts
// anew when turned up again.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/app/GameContent.h"
#include "game/scene/GameScene.h"
#include "game/ui/GameSettings.h"
#include "game/ui/SoundManager.h"
#include "GameSceneFixture.h"

using namespace engine;

namespace {

class SceneMusicTest : public GameSceneFixture<> {
protected:
    // Steps of 1/8 s until `done` holds, for at most `seconds`.
    template <class F>
    bool StepUntil(F done, float seconds) {
        for (float t = 0; t < seconds; t += 0.125f) {
            if (done()) return true;
            world.Step(0.125f);
        }
        return done();
    }
};

TEST_F(SceneMusicTest, TheSettingsMusicVolumeDrivesTheScenesMusic) {
    GameSettings::SetMusicVolume(50);
    BuildGameScene(world, content);
    SoundManager& sounds = *SoundManager::Instance();
    AudioSource& music = *sounds.musicSource.Get();
    const float delay = content.scene.musicDelay, fade = content.scene.musicFade;
    const float full = content.scene.musicVolume;

    world.Step(0.125f);
    EXPECT_FALSE(StepUntil([&] { return music.IsPlaying(); }, delay - 0.5f)) << "before the delay";
    ASSERT_TRUE(StepUntil([&] { return music.IsPlaying(); }, 1.0f));
    ASSERT_TRUE(StepUntil([&] { return music.volume >= 0.5f * full - 1e-4f; }, fade + 0.5f));
    EXPECT_NEAR(music.volume, 0.5f * full, 1e-4f);

    GameSettings::SetMusicVolume(0);
    world.Step(0.125f);
    EXPECT_FALSE(music.IsPlaying());
    GameSettings::SetMusicVolume(100);
    EXPECT_FALSE(StepUntil([&] { return music.IsPlaying(); }, delay - 0.5f)) << "a new start waits its delay";
    ASSERT_TRUE(StepUntil([&] { return music.IsPlaying() && music.volume >= full - 1e-4f; }, fade + 1.5f));
}

} // namespace
