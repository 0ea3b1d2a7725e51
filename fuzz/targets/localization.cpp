// Fuzz target: game/ui/LocalizationManager.h, LoadTerms (localization.json).
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Localization)
