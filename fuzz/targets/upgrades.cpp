// Fuzz target: game/economy/UpgradeCatalog.h, ParseUpgradeCatalog and the seat check.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Upgrades)
