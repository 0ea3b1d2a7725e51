// Fuzz target: engine/render/ProceduralTexture.h, LoadTextureRecipes and a small drawing of each recipe.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Textures)
