// Fuzz target: engine/content/Json.h, ParseJson and every JsonNode accessor on the result.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Json)
