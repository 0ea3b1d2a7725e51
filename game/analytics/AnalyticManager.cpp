/*
 * Sends one game event to several analytics sinks, giving each the value types it takes. The
 * reporting methods are static and never touch `instance`, so they work whether or not a component
 * is alive. The component itself only keeps a single object alive across scene loads.
 */
#include "game/analytics/AnalyticManager.h"

#include <sstream>

#include "engine/services/Services.h"
#include "game/analytics/EventAnalytics.h"
#include "game/analytics/ProgressionAnalytics.h"

using engine::AnalyticsValue;
using engine::Services;

// A friend of the class, since `instance` is private and the reset lambda below could not reach it
// directly.
struct AnalyticManagerStatics {
    static void Reset() { AnalyticManager::instance = nullptr; }
};

namespace {
engine::StaticReset resetStatics([] { AnalyticManagerStatics::Reset(); });
} // namespace

void AnalyticManager::Awake() {
    // The first component wins. A later duplicate destroys its own game object and returns before
    // it can replace `instance`.
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AnalyticManager::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here, and it must not clear the pointer to the
    // surviving component.
    if (instance == this) instance = nullptr;
}

// The same three parameters go out in three shapes: with `correct` true and client 7,
// EventAnalytics gets "True" and "7" as text, service B a Bool and an Int32, service A the text
// "True" and an Int64.
void AnalyticManager::SendClientEvent(const std::string& button, bool correct, int clientNumber) {
    EventAnalytics::TrackEvent(
        "clientEvent",
        {{"button", button}, {"correct", BoolText(correct)}, {"client", std::to_string(clientNumber)}});

    Services::AnalyticsB().NamedEvent("clientEvent",
                                      {{"button", AnalyticsValue::Text(button)},
                                       {"correct", AnalyticsValue::Bool(correct)},
                                       {"client", AnalyticsValue::Int32(clientNumber)}},
                                      false);

    Services::AnalyticsA().LogEvent("clientEvent", {{"button", AnalyticsValue::Text(button)},
                                                    {"correct", AnalyticsValue::Text(BoolText(correct))},
                                                    {"client", AnalyticsValue::Int64(clientNumber)}});
}

void AnalyticManager::ReportAdImpression(double revenue, const std::string& networkName,
                                         const std::string& adUnitIdentifier, const std::string& adFormat) {
    Services::AnalyticsA().LogEvent("ad_impression",
                                    {{"ad_platform", AnalyticsValue::Text(AD_PLATFORM)},
                                     {"ad_source", AnalyticsValue::Text(networkName)},
                                     {"ad_unit_name", AnalyticsValue::Text(adUnitIdentifier)},
                                     {"ad_format", AnalyticsValue::Text(adFormat)},
                                     {"value", AnalyticsValue::Double(revenue)},
                                     {"currency", AnalyticsValue::Text(CURRENCY)}});
    // Both trackers take the format first and the revenue last, unlike this method's own parameter
    // order.
    EventAnalytics::TrackAdEvent(adFormat, networkName, adUnitIdentifier, revenue);
    ProgressionAnalytics::TrackADEvent(adFormat, networkName, adUnitIdentifier, revenue);

    std::ostringstream line;
    line << "Ad impression: revenue " << revenue << " " << CURRENCY << ", network " << networkName
         << ", ad unit " << adUnitIdentifier << ", format " << adFormat;
    engine::Log::Info(line.str());
}

void AnalyticManager::SendInterstitialAdShown() {
    EventAnalytics::TrackEvent("interstitialAdShown");
    Services::AnalyticsB().NamedEvent("interstitialAdShown");
}
