// Fuzz target: engine/services/NotificationsStandIn.h, notifications.json loaded, listed and scheduled into.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Notifications)
