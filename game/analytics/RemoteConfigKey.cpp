/*
 * Maps each key to a string literal that the caller must not free, and a value outside the
 * enumerators to "unknown" instead of null.
 */
#include "game/analytics/RemoteConfigKey.h"

const char* RemoteConfigKeyName(RemoteConfigKey key) {
    switch (key) {
    case RemoteConfigKey::none:
        return "none";
    case RemoteConfigKey::rate_us_quest:
        return "rate_us_quest";
    case RemoteConfigKey::rate_us_stars:
        return "rate_us_stars";
    case RemoteConfigKey::rate_us_state:
        return "rate_us_state";
    case RemoteConfigKey::inter_cooldowns:
        return "inter_cooldowns";
    }
    return "unknown";
}
