/*
 * Answers the cloud services interface from the settings and one local JSON file. A fetch reads
 * the file into a temporary map, moves it whole into `fetched`, and only Activate copies that into
 * `active`, which GetValue searches before `defaults`. Callers therefore fetch, wait for the
 * result, activate, and then read. The asynchronous operations deliver through After or Later, so
 * the members they change take their new values when the callback runs, not when the call returns.
 */
#include "engine/services/CloudStandIn.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/ServiceJson.h"
#include "engine/services/Services.h"

namespace engine {

namespace fs = std::filesystem;

CloudStandIn::CloudStandIn(const ServiceSettings& s, fs::path dir, MainThreadDispatcher& d)
    : StandInBase(d), settings(s), dataDir(std::move(dir)) {}

fs::path CloudStandIn::RemoteConfigPath() const {
    return dataDir.empty() ? fs::path() : dataDir / REMOTE_CONFIG_FILE;
}

// The status is copied before the delay, so changing the settings while a check is under way does
// not alter its answer.
void CloudStandIn::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    DependencyStatus status = settings.cloud.dependencyStatus;
    After(settings.cloud.latencySeconds, [done, status] {
        if (done) done(status);
    });
}

// Reads the setting as it stands now rather than the result of an earlier check, and a repeated
// call can turn `appInitialized` back to false.
bool CloudStandIn::InitializeApp() {
    appInitialized = settings.cloud.dependencyStatus == DependencyStatus::Available;
    if (!appInitialized)
        Log::Warning(std::string("cloud: the default app cannot be created (dependencies: ") +
                     DependencyStatusName(settings.cloud.dependencyStatus) + ")");
    return appInitialized;
}

// Starts out as a failure and turns to success only after the last entry, so each early return
// needs to set just its reason and message.
RemoteFetchResult CloudStandIn::ReadServer(std::map<std::string, std::string>& values) const {
    RemoteFetchResult r;
    r.completed = true;
    r.status = RemoteFetchStatus::Failure;
    fs::path file = RemoteConfigPath();
    if (file.empty()) {
        r.failure = RemoteFetchFailure::MissingFile;
        r.message = std::string(REMOTE_CONFIG_FILE) +
                    ": not found (no data folder); it plays the remote configuration server";
        return r;
    }
    nlohmann::ordered_json root;
    std::string error;
    switch (ServiceJson::ReadFile(file, root, error)) {
    case ServiceJson::Read::Ok:
        break;
    case ServiceJson::Read::Missing:
        r.failure = RemoteFetchFailure::MissingFile;
        r.message = file.string() + ": not found; it plays the remote configuration server";
        return r;
    case ServiceJson::Read::Unreadable:
        r.failure = RemoteFetchFailure::ServerError;
        r.message = error;
        return r;
    case ServiceJson::Read::Malformed:
        r.failure = RemoteFetchFailure::MalformedFile;
        r.message = error;
        return r;
    }
    if (!root.is_object()) {
        r.failure = RemoteFetchFailure::MalformedFile;
        r.message = file.string() + ": must hold a JSON object of key to value";
        return r;
    }
    // A number 2 and a string "2" both end up as the text 2. Nested objects and arrays are
    // accepted too and stored as their JSON text.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const auto& v = it.value();
        if (v.is_null()) {
            r.failure = RemoteFetchFailure::MalformedFile;
            r.message = file.string() + ": \"" + it.key() +
                        "\": null is not a value (use a string, number or boolean)";
            // Entries before the null are already in the map: {"a":1,"b":null} has stored a by
            // now. Clearing keeps a rejected file from handing over half its values.
            values.clear();
            return r;
        }
        // The server sends every value as text; numbers and booleans keep their JSON spelling.
        values[it.key()] = v.is_string() ? v.get<std::string>() : v.dump();
    }
    r.status = RemoteFetchStatus::Success;
    return r;
}

// The count goes up at the call, whatever the outcome, including fetches the cache answers. The
// fetch mode is read after the delay, so a setting changed in between decides the result.
void CloudStandIn::Fetch(double cacheExpirationSeconds, std::function<void(const RemoteFetchResult&)> done) {
    ++fetchCount;
    After(settings.cloud.latencySeconds, [this, cacheExpirationSeconds, done] {
        RemoteFetchResult r;
        switch (settings.cloud.fetch) {
        case RemoteFetchMode::Incomplete:
            r.completed = false;
            r.status = RemoteFetchStatus::Pending;
            r.failure = RemoteFetchFailure::Incomplete;
            r.message = "remote configuration fetch ended before completing (setting cloud.fetch=incomplete)";
            break;
        case RemoteFetchMode::Fail:
            r.completed = true;
            r.status = RemoteFetchStatus::Failure;
            r.failure = RemoteFetchFailure::ServerError;
            r.message = "remote configuration fetch failed: the server could not be reached (setting "
                        "cloud.fetch=fail)";
            break;
        case RemoteFetchMode::Server:
            // With an expiration of 3600 and a last success at 100 s, a fetch running at 3699 s is
            // answered from the cache and one at 3700 s reads the file. The initial -1 makes the
            // first fetch read it, and a failed read leaves the time alone, so the next fetch does
            // not wait.
            if (cacheExpirationSeconds > 0 && lastFetchAt >= 0 &&
                Time::UnscaledTime() - lastFetchAt < cacheExpirationSeconds) {
                // Still fresh: the cached values answer without asking the server.
                r.completed = true;
                r.status = RemoteFetchStatus::Success;
                break;
            }
            std::map<std::string, std::string> values;
            r = ReadServer(values);
            if (r.status == RemoteFetchStatus::Success) {
                // Replaces the whole map instead of merging, so a key removed from the file falls
                // back to its default after the next activation.
                fetched = std::move(values);
                fetchedWaiting = true;
                lastFetchAt = Time::UnscaledTime();
                info.fetchTime = Services::Clock().Now();
                info.hasFetched = true;
            }
            break;
        }
        // An incomplete fetch leaves the previous status in `info`, although its own result says
        // Pending.
        if (r.completed) info.lastFetchStatus = r.status;
        if (done) done(r);
    });
}

void CloudStandIn::Activate(std::function<void(bool)> done) {
    Later([this, done] {
        bool changed = false;
        if (fetchedWaiting) {
            // Must be compared before the copy. Activating again without a new successful fetch
            // skips this block and reports false.
            changed = active != fetched;
            active = fetched;
            fetchedWaiting = false;
        }
        if (done) done(changed);
    });
}

// Presence of the key decides, not its content: an empty server text still hides a default.
RemoteValue CloudStandIn::GetValue(const std::string& key) const {
    if (auto it = active.find(key); it != active.end()) return {it->second, RemoteValueSource::Remote};
    if (auto it = defaults.find(key); it != defaults.end()) return {it->second, RemoteValueSource::Default};
    return {};
}

} // namespace engine
