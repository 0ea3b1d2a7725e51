// Fuzz target: engine/services/CloudStandIn.h, a fetch from remote_config.json and every value read.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::RemoteConfig)
