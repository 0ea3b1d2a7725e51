#pragma once
// The cloud services stand-in: the dependency check answers the status set in the settings, and
// remote configuration fetches its values from "remote_config.json" in the data folder, the file
// that plays the server: a JSON object of key to value, for example {"rate_us_state": 2}.
// A missing file, a malformed one and a failure set in the settings each end the fetch unsuccessfully
// with their own failure and message; the values in use stay as they were.
#include <filesystem>
#include <map>
#include <string>

#include "engine/services/ICloudServices.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StandInBase.h"

namespace engine {

class CloudStandIn : public ICloudServices, private StandInBase {
public:
    static constexpr const char* REMOTE_CONFIG_FILE = "remote_config.json";

    // `dataDir` holds the server's file; empty: every fetch finds no file.
    explicit CloudStandIn(const ServiceSettings& settings = {}, std::filesystem::path dataDir = {},
                          MainThreadDispatcher& dispatcher = MainThreadDispatcher::Main());

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    bool InitializeApp() override;
    void SetDefaultText(const std::string& key, const std::string& value) override { defaults[key] = value; }
    void Fetch(double cacheExpirationSeconds, std::function<void(const RemoteFetchResult&)> done) override;
    void Activate(std::function<void(bool changed)> done) override;
    RemoteConfigInfo Info() const override { return info; }
    RemoteValue GetValue(const std::string& key) const override;

    ServiceSettings& Settings() { return settings; }
    std::filesystem::path RemoteConfigPath() const;
    int FetchCount() const { return fetchCount; }
    bool AppInitialized() const { return appInitialized; }

private:
    RemoteFetchResult ReadServer(std::map<std::string, std::string>& values) const;

    ServiceSettings settings;
    std::filesystem::path dataDir;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    bool fetchedWaiting = false; // fetched values not yet activated
    double lastFetchAt = -1;     // unscaled time of the last successful fetch
    RemoteConfigInfo info;
    int fetchCount = 0;
    bool appInitialized = false;
};

} // namespace engine
