// What a run that shows and plays nothing (headless) leaves undone at its start: the sounds'
// samples and the content's pictures are made only when an output mixes them or a backend reads
// them, so the whole start, the music's beginning included, makes none of them.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/app/GameRunner.h"
#include "game/ui/SoundManager.h"
#include "game/ui/StartScreen.h"
#include "GameSceneFixture.h"

using namespace engine;

namespace {

class StartUpTest : public GameSceneFixture<> {};

TEST_F(StartUpTest, AHeadlessStartMakesNoSoundSamplesAndPaintsNoPicture) {
    BuildGame(world, content, PlayOptions{});
    AudioSource& music = *SoundManager::Instance()->musicSource.Get();
    // Up to the start screen, on to the music's beginning.
    for (float t = 0; !StartScreen::IsActive() || !music.IsPlaying(); t += 0.125f) {
        ASSERT_LT(t, content.scene.musicDelay + 30) << "no start screen with its music";
        world.Step(0.125f);
    }
    for (const auto& [name, clip] : content.sounds) EXPECT_FALSE(clip->SamplesMade()) << name;
    for (const auto& [name, texture] : content.textures) EXPECT_FALSE(texture->Painted()) << name;
}

} // namespace
