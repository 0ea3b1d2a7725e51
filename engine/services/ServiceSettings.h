#pragma once
// How the service stand-ins behave: fill and failure rates, latencies, the stored consent decision,
// review and cloud errors, the notification permission answer, and the seed of their draws. Kept in
// one file, "services.json" in the data folder, written with the defaults on first start; each
// setting can be overridden for one run with "key=value" (for example ads.fillRate=0.5).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ICloudServices.h"
#include "engine/services/IStoreReview.h"

namespace engine {

// The consent decision the ad SDK has stored for this user.
enum class ConsentDecision {
    Ask,     // nothing stored yet: the consent dialog is shown during initialization
    Granted, // stored: consent given
    Denied,  // stored: consent refused
    None,    // no consent flow applies to this user (nothing stored, nothing asked)
};

// What a remote configuration fetch does.
enum class RemoteFetchMode {
    Server,     // read the values from "remote_config.json" in the data folder
    Fail,       // the fetch completes unsuccessfully
    Incomplete, // the fetch task ends without completing
};

struct ServiceSettings {
    static constexpr const char* FILE_NAME = "services.json";

    struct Ads {
        double fillRate = 0.9;             // share of successful requests that get an ad
        double failureRate = 0.05;         // share of requests that fail with a network error
        double latencySeconds = 1.0;       // initialization and load time
        double displayFailureRate = 0.0;   // share of shows that fail to display
        double overlaySeconds = 3.0;       // how long an ad plays; closed automatically then when headless
        double closableAfterSeconds = 2.0; // the close button appears after this
        ConsentDecision consent = ConsentDecision::Ask;
    } ads;
    struct Review {
        ReviewErrorCode requestError = ReviewErrorCode::NoError;
        ReviewErrorCode launchError = ReviewErrorCode::NoError;
        double latencySeconds = 0.5;
        double dialogSeconds = 3.0; // the review dialog closes itself after this when headless
    } review;
    struct Cloud {
        DependencyStatus dependencyStatus = DependencyStatus::Available;
        RemoteFetchMode fetch = RemoteFetchMode::Server;
        double latencySeconds = 0.5;
    } cloud;
    struct Notifications {
        bool permissionGranted = true;       // the player's answer to the permission request
        double permissionDelaySeconds = 1.0; // how long the request stays pending
    } notifications;
    uint64_t seed = 1;

    // Reads `file`; when it does not exist, writes the defaults there first (`created` tells which).
    // Returns false with `error` naming the file and the line and column (malformed JSON) or the key
    // (unknown setting, bad value); `out` and the file are then left as they were.
    static bool LoadOrCreate(const std::filesystem::path& file, ServiceSettings& out, std::string& error,
                             bool* created = nullptr);
    // Reads settings from JSON text; missing keys keep their defaults. `name` is used in errors.
    static bool FromJson(const std::string& text, const std::string& name, ServiceSettings& out,
                         std::string& error);
    // The settings as the file holds them (every key, two-space indent).
    std::string ToJson() const;

    // Applies one "key=value" override. False (nothing changed) with `error` for an unknown key, a bad
    // value or a missing '='. Rules between settings are not checked here: call Validate afterwards.
    bool ApplyOverride(std::string_view keyValue, std::string& error);
    // Applies every override, then Validate; on any error nothing is changed.
    bool ApplyOverrides(const std::vector<std::string>& keyValues, std::string& error);
    // Rules between settings (the close button cannot come after the ad's end).
    bool Validate(std::string& error) const;

    // Every key, in file order ("seed", "ads.fillRate", ...).
    static std::vector<std::string> Keys();
};

const char* ConsentDecisionName(ConsentDecision d);

} // namespace engine
