// Fuzz target: game/app/GameContent.h, ParseHealthConfig (health.json).
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Health)
