#pragma once
// The current implementation of every external service: the stand-ins by default, or whatever a test
// put in their place. Reset to the defaults between tests through the engine's static registry.
//
//   std::string error;
//   if (!engine::Services::Start(dataDir, serviceOverrides, error)) { print error; exit }
//   engine::Services::Ads().Initialize();
//
// Until Start (or UseStandIns) runs, each accessor builds its stand-in on first use with the default
// settings and no data folder (files are not written; remote configuration finds no server file).
// Main thread only, except Dispatcher().Post.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/IAdsService.h"
#include "engine/services/IAnalyticsService.h"
#include "engine/services/IClock.h"
#include "engine/services/ICloudServices.h"
#include "engine/services/INotifications.h"
#include "engine/services/IStoreReview.h"
#include "engine/services/MainThreadDispatcher.h"
#include "engine/services/ServiceSettings.h"

namespace engine {

class Services {
public:
    static MainThreadDispatcher& Dispatcher() { return MainThreadDispatcher::Main(); }
    static IAdsService& Ads();
    static IAnalyticsService& Analytics(AnalyticsServiceId id);
    static IAnalyticsService& AnalyticsA() { return Analytics(AnalyticsServiceId::A); }
    static IAnalyticsService& AnalyticsB() { return Analytics(AnalyticsServiceId::B); }
    static IAnalyticsService& AnalyticsC() { return Analytics(AnalyticsServiceId::C); }
    static ICloudServices& Cloud();
    static IStoreReview& StoreReview();
    static INotifications& Notifications();
    static IClock& Clock();

    // Reads (or creates) "services.json" in `dataDir`, applies the "key=value" overrides and installs
    // the stand-ins on those settings, keeping their files in `dataDir`. False with `error` (naming the
    // file and line or key, or the override) when the settings are bad; nothing is installed then.
    static bool Start(const std::filesystem::path& dataDir, const std::vector<std::string>& overrides,
                      std::string& error);
    // Replaces every service with a fresh stand-in on `settings`; empty `dataDir`: memory only.
    // The clock is kept.
    static void UseStandIns(const ServiceSettings& settings, const std::filesystem::path& dataDir = {});
    static const ServiceSettings& Settings();
    static const std::filesystem::path& DataDir();

    // Put a scripted fake (or another implementation) in place of one service.
    static void SetAds(std::unique_ptr<IAdsService> service);
    static void SetAnalytics(AnalyticsServiceId id, std::unique_ptr<IAnalyticsService> service);
    static void SetCloud(std::unique_ptr<ICloudServices> service);
    static void SetStoreReview(std::unique_ptr<IStoreReview> service);
    static void SetNotifications(std::unique_ptr<INotifications> service);
    static void SetClock(std::unique_ptr<IClock> clock);
    // What Clock() makes when no clock was set: the system clock, or what `make` returns. For a test
    // program that keeps every test off the real date; Reset does not undo it. Empty: the system clock.
    static void SetDefaultClock(std::function<std::unique_ptr<IClock>()> make);

    // True when a renderer draws the stand-ins' overlays and the player closes them; false (the
    // default, headless) makes them close and answer themselves.
    static void SetInteractive(bool interactive);
    static bool Interactive();

    // This installation's identifier: 32 hexadecimal digits kept in "device_id" in the data folder
    // (made on first use); without a data folder, derived from the seed.
    static std::string DeviceId();

    // Drops every service, setting, data folder and the interactive flag; what tests start from.
    static void Reset();
};

} // namespace engine
