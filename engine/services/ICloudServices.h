#pragma once
// The cloud service family: the check that its components are usable on the device, the default
// app instance, and remote configuration (defaults, fetch, activate, typed values). Its analytics
// service (A) is Services::Analytics(AnalyticsServiceId::A); consent is set there.
//
// Results are delivered on the main thread, never inside the call that started them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/services/LocalDateTime.h"

namespace engine {

// Whether the family can be used; 0 means available.
enum class DependencyStatus : int {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
// "available", "disabled", "invalid", "missing", "permission", "updateRequired", "updating", "other".
const char* DependencyStatusName(DependencyStatus s);
bool ParseDependencyStatus(std::string_view name, DependencyStatus& out);

// The last fetch's status as the service's info reports it; 0 means success.
enum class RemoteFetchStatus : int { Success = 0, Failure = 1, Pending = 2 };

// Why a fetch did not bring values.
enum class RemoteFetchFailure {
    None,
    ServerError,   // the server refused or could not be reached
    MissingFile,   // the file that plays the server is not there
    MalformedFile, // it is there but is not a JSON object of values
    Incomplete,    // the task ended without completing
};

struct RemoteFetchResult {
    bool completed = false; // false: the fetch task ended without completing
    RemoteFetchStatus status = RemoteFetchStatus::Failure;
    RemoteFetchFailure failure = RemoteFetchFailure::None;
    std::string message; // what went wrong: names the file, and the line and column for malformed JSON
};

struct RemoteConfigInfo {
    RemoteFetchStatus lastFetchStatus = RemoteFetchStatus::Pending; // Pending until a fetch has ended
    LocalDateTime fetchTime;                                        // of the last successful fetch
    bool hasFetched = false;                                        // a fetch has succeeded
};

enum class RemoteValueSource { Static, Default, Remote };

// One remote value, kept as text the way the server sends it and read in the type asked for. A value
// that does not read as the type asked for gives 0, 0.0 or false.
class RemoteValue {
public:
    RemoteValue() = default;
    RemoteValue(std::string text, RemoteValueSource source) : text(std::move(text)), source(source) {}
    const std::string& AsString() const { return text; }
    int64_t AsLong() const;
    double AsDouble() const;
    bool AsBool() const;
    // Static: neither the server nor the defaults know the key (the value is the service's own empty one).
    RemoteValueSource Source() const { return source; }

private:
    std::string text;
    RemoteValueSource source = RemoteValueSource::Static;
};

class ICloudServices {
public:
    virtual ~ICloudServices() = default;

    // Checks (and where possible fixes) what the family needs on the device; `done` gets the status.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Obtains the default app instance; true when the family can be used from now on.
    virtual bool InitializeApp() { return true; }

    // Values used for keys that the activated server values do not hold.
    virtual void SetDefaultText(const std::string& key, const std::string& value) { (void)key, (void)value; }
    void SetDefault(const std::string& key, const std::string& value) { SetDefaultText(key, value); }
    void SetDefault(const std::string& key, const char* value) { SetDefaultText(key, value); }
    void SetDefault(const std::string& key, int value) { SetDefaultText(key, std::to_string(value)); }
    void SetDefault(const std::string& key, int64_t value) { SetDefaultText(key, std::to_string(value)); }
    void SetDefault(const std::string& key, double value);
    void SetDefault(const std::string& key, bool value) { SetDefaultText(key, value ? "true" : "false"); }

    // Fetches the server's values; `cacheExpirationSeconds` of 0 always asks the server. The fetched
    // values are not used until Activate.
    virtual void Fetch(double cacheExpirationSeconds, std::function<void(const RemoteFetchResult&)> done) = 0;
    // Makes the last fetched values the ones read; `done(true)` when that changed what is read.
    virtual void Activate(std::function<void(bool changed)> done) = 0;
    virtual RemoteConfigInfo Info() const { return {}; }

    // The activated server value, else the default, else the static empty value.
    virtual RemoteValue GetValue(const std::string& key) const {
        (void)key;
        return {};
    }
    std::string GetString(const std::string& key) const { return GetValue(key).AsString(); }
    int64_t GetLong(const std::string& key) const { return GetValue(key).AsLong(); }
    double GetDouble(const std::string& key) const { return GetValue(key).AsDouble(); }
    bool GetBool(const std::string& key) const { return GetValue(key).AsBool(); }
};

} // namespace engine
