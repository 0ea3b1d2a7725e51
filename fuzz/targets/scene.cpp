// Fuzz target: game/scene/GameContent.h, ParseSceneConfig (scene.json).
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Scene)
