#pragma once
// Sounds synthesised at load from small recipes, so the game ships no audio files.
//   tone   `frequency`, optional vibrato (Hz)
//   chirp  sweeping from `frequency` to `endFrequency`
//   noise  filtered noise (clicks, hiss)
//   pad    a slow chord on `frequency` (root, fifth, octave) with a swell, for looping
//   music  a looping piece in a minor key on `frequency`: four chords over whole bars at `tempo`
//          (pads, a plucked bass, a bell arpeggio, a soft kick and ticks); `duration` is rounded to
//          whole bars and the loop joins its end to its start, reverb tail included
// Every kind is shaped by an envelope (attack, decay to the sustain level, release at the end) and
// takes an optional noise layer (a breath or a click that dies away by `noiseDecay`), a detuned
// second voice (`detune` cents: width), and a small room's reverb (`reverb`, the wet share) that
// rings within the clip (a clip is always `duration` long: give a reverberant one-shot room for its
// tail after the envelope's release). `harmonics` are the partials' amplitudes, the fundamental's
// first (tone, chirp and the music's pads).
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
    float attack = 0.01f, decay = 0, sustain = 1, release = 0.03f;
    std::vector<float> harmonics{1};
    float detune = 0;
    float noise = 0;
    float noiseDecay = 0.05f;
    float reverb = 0;
    float tempo = 90;
};

AudioClipPtr SynthesizeSound(const SoundRecipe& recipe, int sampleRate = 22050);
// The same clip, its samples synthesised only when first asked for (AudioClip::Later): its length
// is known at once, and a run that never mixes sound never spends the time.
AudioClipPtr SynthesizeSoundLater(const SoundRecipe& recipe, int sampleRate = 22050);
// The sample frames SynthesizeSound makes of `recipe`.
int64_t SoundFrames(const SoundRecipe& recipe, int sampleRate = 22050);
// {"sounds": [{"name", "kind", "frequency", "endFrequency", "duration", "volume", "vibrato",
// "attack", "decay", "sustain", "release", "harmonics", "detune", "noise", "noiseDecay", "reverb",
// "tempo"}]}; throws ContentError naming the file and position.
std::vector<SoundRecipe> LoadSoundRecipes(const std::string& file);

} // namespace engine
