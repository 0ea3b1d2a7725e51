// What the sounds cost at load: every recipe of content/sounds.json synthesised (the game does this
// before its first frame, so it is part of start-up), and the music alone, the largest of them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/audio/SoundSynth.h"
#include "game/app/GameContent.h"

namespace {

std::vector<engine::SoundRecipe> Recipes() {
    return engine::LoadSoundRecipes((DefaultContentFolder() / "sounds.json").string());
}

void BM_AllContentSounds(benchmark::State& state) {
    const std::vector<engine::SoundRecipe> recipes = Recipes();
    for (auto _ : state)
        for (const engine::SoundRecipe& r : recipes)
            benchmark::DoNotOptimize(engine::SynthesizeSound(r));
}
BENCHMARK(BM_AllContentSounds)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& state) {
    for (const engine::SoundRecipe& r : Recipes())
        if (r.kind == "music")
            for (auto _ : state)
                benchmark::DoNotOptimize(engine::SynthesizeSound(r));
}
BENCHMARK(BM_Music)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
