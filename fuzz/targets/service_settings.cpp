// Fuzz target: engine/services/ServiceSettings.h, FromJson, its round trip, and the text as an override.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Settings)
