// Fuzz target: game/retention/PlayerSessions.h, the stored play history (GetSessions) and its round trip.
#include "FuzzTarget.h"

TOLLVANE_FUZZ_TARGET(fuzz::Sessions)
