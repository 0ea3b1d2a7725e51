// Fuzz target: game/app/GameContent.h, ParseSceneConfig (scene.json).
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Scene)
