#pragma once
// The table of remotely tunable values: built-in defaults at construction, replaced by the
// server's values once a fetch (one per launch, made by the constructor) has been activated.
// Main thread only; the fetch's continuations run on it.
#include <any>
#include <cstdint>
#include <map>
#include <optional>

#include "game/analytics/RemoteConfigKey.h"

class RemoteConfig {
public:
    static constexpr int32_t RATE_US_STARS_DEFAULT = 4;
    static constexpr int32_t RATE_US_STATE_DEFAULT = 1;

    // Creates the table with its defaults and starts the fetch.
    RemoteConfig();

    // Asks the server for its values (never from a cache) and, when they came, activates and applies them.
    void FetchDataAsync();

    // The boxed value of `key` (an int32_t for the two keys that have one); empty when the key has no
    // entry or no RemoteConfig has been made yet.
    static std::any GetValue(RemoteConfigKey key);
    // GetValue unboxed as a 32-bit integer; nullopt when there is no value.
    static std::optional<int32_t> GetInt(RemoteConfigKey key);

    // Logs the key and `val`; stores `val` when the table has an entry for `key` holding another
    // value. True when it stored.
    static bool CheckAndApplyValue(RemoteConfigKey key, int32_t val);

    // Drops the table (class-wide state, reset between tests).
    static void ResetData() { data.reset(); }

private:
    // `noServer`: the fetch failed only because nothing plays the server (no remote_config.json).
    static void OnFetchFinished(bool completed, const char* failureMessage, bool noServer);
    static void OnActivated();

    static inline std::optional<std::map<RemoteConfigKey, std::any>> data;
};
