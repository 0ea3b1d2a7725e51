// Fuzz target: engine/audio/SoundSynth.h, LoadSoundRecipes and a short synthesis of each recipe.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Sounds)
