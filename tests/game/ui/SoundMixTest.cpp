// The real mix, as SDL's disk audio driver records what the game's sound output plays (in a
// window: the output opens with one): the scene's music player over the content's music, then an
// effect on a press. Silence until the delay has passed; the fade-in rising to the music's volume;
// the press's effect standing out of the music at once and gone after its clip.
//
// Runs in a window (TOLLVANE_TEST_WINDOW=1, which the test list sets under a virtual X server) and
// is skipped elsewhere. It waits for the recording, never for the clock: the world steps 1/60 s of
// game time each time the recording has caught up with the game.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/sdl/SdlBackend.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Engine.h"
#include "engine/render/Display.h"
#include "game/app/GameContent.h"
#include "game/ui/MusicPlayer.h"
#include "game/ui/SoundManager.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

bool WindowRequested() {
    const char* v = std::getenv("TOLLVANE_TEST_WINDOW");
    return v && std::string(v) == "1";
}

// The disk driver writes what the device asked for: 32-bit floats, two channels, 48000 Hz.
constexpr int RATE = 48000, CHANNELS = 2;
constexpr float STEP = 1.0f / 60;

long long RecordedFrames(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) / (4 * CHANNELS) : 0;
}

// Root mean square of channel 0 of `samples` (interleaved) over frames [from, to).
float Rms(const std::vector<float>& samples, long long from, long long to) {
    double sum = 0;
    long long n = 0;
    for (long long i = std::max(0LL, from); i < to && i * CHANNELS < static_cast<long long>(samples.size()); ++i, ++n)
        sum += static_cast<double>(samples[static_cast<size_t>(i * CHANNELS)]) * samples[static_cast<size_t>(i * CHANNELS)];
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

// The same for a mono clip, between two times in seconds.
float ClipRms(const AudioClip& clip, float from, float to) {
    const std::vector<float>& s = clip.Samples();
    const int rate = clip.Frequency();
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(from * rate); i < static_cast<size_t>(to * rate) && i < s.size(); ++i, ++n)
        sum += static_cast<double>(s[i]) * s[i];
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

TEST(SoundMixTest, SilenceUntilTheDelayThenTheFadeInThenAnEffectOnAPress) {
    if (!WindowRequested()) GTEST_SKIP() << "needs a window for the sound output (TOLLVANE_TEST_WINDOW=1)";
    testsupport::TempDir dir("sound-mix");
    const std::string file = (dir / "mix.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    SdlBackend backend(SdlMode::Window);
    BackendOptions o;
    o.width = 64;
    o.height = 64;
    std::string error;
    ASSERT_TRUE(Display::Open(backend, o, error)) << error;
    ASSERT_STRNE(AudioOutput::Active().Name(), "null") << "no sound output on the disk driver";

    const std::filesystem::path content = DefaultContentFolder();
    const SceneConfig scene = LoadSceneConfig(content / "scene.json");
    std::shared_ptr<AudioClip> theme, press;
    for (const SoundRecipe& r : LoadSoundRecipes((content / "sounds.json").string())) {
        if (r.name == scene.musicClip) theme = SynthesizeSound(r);
        if (r.name == "button_press") press = SynthesizeSound(r);
    }
    ASSERT_TRUE(theme && press);

    // The scene's music wiring with a short delay and fade, and a button's sound.
    constexpr float DELAY = 0.5f, FADE = 1.0f, PRESS_AT = 2.0f, END = 2.6f;
    World world;
    SoundManager* manager = nullptr;
    MusicPlayer* player = nullptr;
    Sound* button = nullptr;
    world.LoadScene([&](World& w) {
        GameObject* go = w.CreateGameObject("SoundManager");
        manager = go->AddComponent<SoundManager>();
        auto* music = w.CreateGameObject("Music", go->transform())->AddComponent<AudioSource>();
        music->clip = theme;
        manager->musicSource = music;
        manager->delayBeforeStart = DELAY;
        manager->fadeDuration = FADE;
        player = go->AddComponent<MusicPlayer>();
        player->volume = scene.musicVolume;
        button = w.CreateGameObject("Button")->AddComponent<Sound>();
        button->sound = press;
    });

    // Game time follows the recording; the frames recorded when the music started and at the press.
    const long long origin = RecordedFrames(file);
    long long musicAt = -1, pressAt = -1;
    for (float t = 0; t < END; t += STEP) {
        const long long due = origin + static_cast<long long>(t * RATE);
        for (int wait = 0; RecordedFrames(file) < due; ++wait) {
            ASSERT_LT(wait, 20000) << "the recording stopped growing";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (t >= PRESS_AT && pressAt < 0) {
            pressAt = RecordedFrames(file);
            button->Play();
        }
        world.Step(STEP);
        if (manager->isMusicPlaying && musicAt < 0) musicAt = RecordedFrames(file);
    }
    ASSERT_GE(musicAt, 0) << "the music never started";
    backend.Close();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::vector<float> mix(static_cast<size_t>(RecordedFrames(file) * CHANNELS));
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(mix.data()),
                                                static_cast<std::streamsize>(mix.size() * sizeof(float)));
    const auto frames = [](float seconds) { return static_cast<long long>(seconds * RATE); };

    // Before the delay: nothing at all.
    EXPECT_NEAR((musicAt - origin) / static_cast<float>(RATE), DELAY, 0.1f);
    EXPECT_LT(Rms(mix, origin, musicAt - frames(0.02f)), 1e-5f);
    // The fade-in: the mix over the clip's own level at the same point rises with the ramp, then
    // holds at the music's volume.
    auto level = [&](float from, float to) {
        return Rms(mix, musicAt + frames(from), musicAt + frames(to)) / ClipRms(*theme, from, to);
    };
    const float early = level(0.05f, 0.3f), middle = level(0.4f, 0.65f), late = level(0.7f, 0.95f);
    const float held = level(1.05f, (pressAt - musicAt) / static_cast<float>(RATE) - 0.02f);
    EXPECT_LT(early, 0.6f * middle);
    EXPECT_LT(middle, late);
    EXPECT_NEAR(held, scene.musicVolume, 0.25f * scene.musicVolume);
    // The press: its effect stands out of the music at once and is gone once its clip has played.
    const float before = Rms(mix, pressAt - frames(0.3f), pressAt - frames(0.02f));
    const float during = Rms(mix, pressAt, pressAt + frames(0.08f));
    const float after = Rms(mix, pressAt + frames(press->Length() + 0.1f), pressAt + frames(press->Length() + 0.4f));
    EXPECT_GT(during, 3 * before);
    EXPECT_LT(after, 2 * before);
}

} // namespace
