// The synthesiser: a clip is as long as its recipe says (what the tools' repeats are timed by), its
// envelope rises over the attack and ends in silence, reverb rings on after the dry sound within the
// clip, the music loops on whole bars with no jump at the seam, and bad recipe values are refused
// naming the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/SoundSynth.h"
#include "engine/content/Json.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

constexpr int RATE = 22050;

float Rms(const std::vector<float>& s, float from, float to) {
    const size_t a = static_cast<size_t>(from * RATE), b = std::min(s.size(), static_cast<size_t>(to * RATE));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
}

SoundRecipe Beep() {
    SoundRecipe r;
    r.name = "beep";
    r.kind = "tone";
    r.frequency = 440;
    r.duration = 0.6f;
    r.volume = 0.8f;
    r.attack = 0.05f;
    r.decay = 0.05f;
    r.sustain = 0.2f;
    r.release = 0.1f;
    r.harmonics = {1, 0.5f, 0.25f};
    return r;
}

TEST(SoundSynthTest, EveryClipIsAsLongAsItsRecipeAndAOneShotEndsInSilence) {
    for (const char* kind : {"tone", "chirp", "noise", "pad"})
        for (float reverb : {0.0f, 0.5f}) {
            SCOPED_TRACE(std::string(kind) + (reverb > 0 ? " with reverb" : ""));
            SoundRecipe r = Beep();
            r.kind = kind;
            r.reverb = reverb;
            r.noise = 0.3f;
            AudioClipPtr clip = SynthesizeSound(r, RATE);
            EXPECT_NEAR(clip->Length(), r.duration, 1.0f / RATE);
            const std::vector<float>& s = clip->Samples();
            if (r.kind != "pad") { // a pad loops instead
                EXPECT_LT(std::fabs(s.back()), 0.01f);
            }
            EXPECT_GT(Rms(s, 0.1f, 0.3f), 0.01f);
            for (float v : s)
                ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1);
        }
}

TEST(SoundSynthTest, TheEnvelopeRisesOverTheAttackAndReverbRingsOnAfterTheDrySound) {
    SoundRecipe dry = Beep();
    const std::vector<float> d = SynthesizeSound(dry, RATE)->Samples();
    EXPECT_LT(Rms(d, 0, 0.01f), 0.5f * Rms(d, 0.04f, 0.05f)); // rising over the 50 ms attack
    EXPECT_GT(Rms(d, 0.04f, 0.06f), 2.5f * Rms(d, 0.2f, 0.4f)); // decayed to the sustain level

    SoundRecipe wet = dry;
    wet.sustain = 0;
    dry.sustain = 0;
    wet.reverb = 0.6f;
    const std::vector<float> w = SynthesizeSound(wet, RATE)->Samples();
    const std::vector<float> quiet = SynthesizeSound(dry, RATE)->Samples();
    // The dry note has died by 0.2 s; the room still sounds.
    EXPECT_LT(Rms(quiet, 0.25f, 0.45f), 1e-4f);
    EXPECT_GT(Rms(w, 0.25f, 0.45f), 0.005f);
}

TEST(SoundSynthTest, MusicLoopsOnWholeBarsWithNoJumpAtTheSeam) {
    SoundRecipe r;
    r.name = "theme";
    r.kind = "music";
    r.frequency = 110;
    r.tempo = 120; // a bar is 2 s
    r.duration = 9.1f;
    r.volume = 0.7f;
    r.reverb = 0.4f;
    r.detune = 7;
    AudioClipPtr clip = SynthesizeSound(r, RATE);
    EXPECT_NEAR(clip->Length(), 10.0f, 1.0f / RATE); // five bars
    const std::vector<float>& s = clip->Samples();
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    // Playing all through: no bar is silent.
    for (float bar = 0; bar < 10; bar += 2)
        EXPECT_GT(Rms(s, bar, bar + 2), 0.02f) << "bar at " << bar << " s";
}

// The clips content makes: their samples come when first asked for, and must be the very samples
// (and as many) as making them at once gives.
TEST(SoundSynthTest, AClipSynthesisedLaterHasTheSamplesAndLengthOfOneMadeAtOnce) {
    std::vector<SoundRecipe> recipes = LoadSoundRecipes(std::string(TOLLVANE_SOURCE_DIR) + "/content/sounds.json");
    for (float tempo : {61.0f, 97.0f, 133.0f}) { // bars of awkward lengths
        SoundRecipe m = Beep();
        m.kind = "music";
        m.tempo = tempo;
        m.duration = 7.3f;
        recipes.push_back(m);
    }
    for (const SoundRecipe& r : recipes) {
        AudioClipPtr later = SynthesizeSoundLater(r, RATE);
        ASSERT_FALSE(later->SamplesMade()) << r.name;
        AudioClipPtr now = SynthesizeSound(r, RATE);
        EXPECT_EQ(later->SampleFrames(), now->SampleFrames()) << r.name;
        EXPECT_EQ(later->Length(), now->Length()) << r.name;
        EXPECT_EQ(later->Samples(), now->Samples()) << r.name;
    }
}

TEST(SoundSynthTest, BadRecipeValuesAreRefusedNamingTheField) {
    struct Case {
        const char* field;
        const char* json;
    };
    const Case cases[] = {
        {"kind", R"("kind": "drum")"},
        {"attack", R"("attack": -1)"},
        {"release", R"("release": 11)"},
        {"sustain", R"("sustain": 1.5)"},
        {"harmonics", R"("harmonics": [])"},
        {"harmonics", R"("harmonics": [1, 2])"},
        {"detune", R"("detune": 500)"},
        {"noiseDecay", R"("noiseDecay": 0)"},
        {"reverb", R"("reverb": 1.2)"},
        {"tempo", R"("tempo": 10)"},
    };
    testsupport::TempDir dir("sound-recipes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::filesystem::path file = dir / "sounds.json";
        std::ofstream(file) << R"({"sounds": [{"name": "x", "duration": 0.5, )" << c.json << "}]}";
        try {
            LoadSoundRecipes(file.string());
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

} // namespace
