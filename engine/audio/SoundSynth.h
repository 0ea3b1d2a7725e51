#pragma once
// Sounds synthesised at load from small recipes, so the game ships no audio files.
//   tone   a sine at `frequency`, optional vibrato (Hz), soft attack and release
//   chirp  a sine sweeping from `frequency` to `endFrequency`
//   noise  filtered noise bursts (clicks, hiss)
//   pad    a slow chord on `frequency` for looping music
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct SoundRecipe {
    std::string name;
    std::string kind = "tone";
    float frequency = 440;
    float endFrequency = 440;
    float duration = 0.2f;
    float volume = 0.5f;
    float vibrato = 0;
};

AudioClipPtr SynthesizeSound(const SoundRecipe& recipe, int sampleRate = 22050);
// {"sounds": [{"name", "kind", "frequency", "endFrequency", "duration", "volume", "vibrato"}]};
// throws ContentError naming the file and position.
std::vector<SoundRecipe> LoadSoundRecipes(const std::string& file);

} // namespace engine
