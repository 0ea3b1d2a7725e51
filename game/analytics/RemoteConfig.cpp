/*
 * Keeps a class-wide table of tunable values that starts with defaults and is later overwritten by
 * the server's. The constructor fills the table and starts a fetch; its callback checks the
 * outcome and asks the service to activate the data, and the activation callback copies two keys
 * into the table. Readers may call GetValue or GetInt at any point and see the defaults until
 * then. A failed fetch ends this chain with a log line and leaves the table as it was.
 */
#include "game/analytics/RemoteConfig.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Services.h"

using engine::Log;
using engine::RemoteFetchStatus;
using engine::Services;

namespace {
const char* FetchStatusName(RemoteFetchStatus status) {
    switch (status) {
    case RemoteFetchStatus::Success:
        return "Success";
    case RemoteFetchStatus::Failure:
        return "Failure";
    case RemoteFetchStatus::Pending:
        return "Pending";
    }
    return "Unknown";
}

// The 64-bit server value cut to its low 32 bits.
int32_t Low32(int64_t value) {
    // The cut is made in unsigned types, where it is defined as modulo 2^32: 4294967300 becomes 4,
    // and -1 stays -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
} // namespace

RemoteConfig::RemoteConfig() {
    // Replaces any earlier table, so making a second RemoteConfig brings the defaults back. Both
    // entries must exist before a fetch result arrives, because CheckAndApplyValue updates entries
    // but never adds one.
    data.emplace();
    (*data)[RemoteConfigKey::rate_us_stars] = RATE_US_STARS_DEFAULT;
    (*data)[RemoteConfigKey::rate_us_state] = RATE_US_STATE_DEFAULT;
    FetchDataAsync();
}

void RemoteConfig::FetchDataAsync() {
    Log::Info("Fetching data...");
    // The continuations touch only the class-wide table and the service, never this object, so a
    // result that arrives after the object is gone is still safe.
    Services::Cloud().Fetch(0, [](const engine::RemoteFetchResult& result) {
        OnFetchFinished(result.completed, result.message.c_str(),
                        result.failure == engine::RemoteFetchFailure::MissingFile);
    });
}

void RemoteConfig::OnFetchFinished(bool completed, const char* failureMessage, bool noServer) {
    if (!completed) {
        Log::Error("Retrieval hasn't finished.");
        return;
    }
    // A fetch can complete and still have failed, so the service's own status decides whether to
    // activate.
    engine::RemoteConfigInfo info = Services::Cloud().Info();
    if (info.lastFetchStatus != RemoteFetchStatus::Success) {
        std::string text = std::string("FetchComplete was unsuccessful. LastFetchStatus: ") +
                           FetchStatusName(info.lastFetchStatus) + " (" +
                           std::to_string(static_cast<int>(info.lastFetchStatus)) + ")";
        if (failureMessage && *failureMessage) text += ": " + std::string(failureMessage);
        // No file playing the server is the stand-in's usual case, not a fault: the defaults stay, and
        // --quiet keeps it off the terminal.
        if (noServer)
            Log::Info(text);
        else
            Log::Error(text);
        return;
    }
    Log::Info("Remote data fetched; activating");
    Services::Cloud().Activate([](bool) { OnActivated(); });
}

void RemoteConfig::OnActivated() {
    engine::RemoteConfigInfo info = Services::Cloud().Info();
    Log::Info("Remote data loaded and ready for use. Last fetch time " + info.fetchTime.ToIsoString() + ".");
    CheckAndApplyValue(RemoteConfigKey::rate_us_stars,
                       Low32(Services::Cloud().GetLong(RemoteConfigKeyName(RemoteConfigKey::rate_us_stars))));
    CheckAndApplyValue(RemoteConfigKey::rate_us_state,
                       Low32(Services::Cloud().GetLong(RemoteConfigKeyName(RemoteConfigKey::rate_us_state))));
}

bool RemoteConfig::CheckAndApplyValue(RemoteConfigKey key, int32_t val) {
    Log::Info(std::string(RemoteConfigKeyName(key)) + ": " + std::to_string(val));
    // There is no table after ResetData; a late result is then dropped instead of creating one.
    if (!data) return false;
    auto it = data->find(key);
    if (it == data->end()) return false;
    // The pointer form of any_cast gives null for another type instead of throwing, and such an
    // entry is overwritten. With 4 stored, a new 4 returns false, while 5 is stored and returns
    // true.
    const int32_t* stored = std::any_cast<int32_t>(&it->second);
    if (stored && *stored == val) return false;
    it->second = val;
    return true;
}

std::any RemoteConfig::GetValue(RemoteConfigKey key) {
    if (!data) return {};
    auto it = data->find(key);
    return it == data->end() ? std::any() : it->second;
}

std::optional<int32_t> RemoteConfig::GetInt(RemoteConfigKey key) {
    std::any value = GetValue(key);
    if (const int32_t* i = std::any_cast<int32_t>(&value)) return *i;
    return std::nullopt;
}
