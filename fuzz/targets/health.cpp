// Fuzz target: game/scene/GameContent.h, ParseHealthConfig (health.json).
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Health)
