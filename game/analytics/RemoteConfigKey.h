#pragma once
// The tunable values the game reads from remote configuration. Only rate_us_stars and rate_us_state
// have a table entry and a server key; the other members never carry a value.
#include <cstdint>

enum class RemoteConfigKey : int32_t {
    none = 0,
    rate_us_quest = 1,
    rate_us_stars = 2,
    rate_us_state = 3,
    inter_cooldowns = 4,
};

// The member's name, which is also the server key of those that have one ("rate_us_stars").
const char* RemoteConfigKeyName(RemoteConfigKey key);
