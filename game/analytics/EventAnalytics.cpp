/*
 * Passes the game's reports on to analytics service C, reached through Services; the class holds
 * no data of its own. The tracking calls are static, so callers need no instance, and the
 * component itself serves to run Initialize from Start. TrackAdEvent translates a format label
 * into the service's ad type, and two of its branches send a marker through TrackEvent first.
 */
#include "game/analytics/EventAnalytics.h"

#include "engine/services/Services.h"

using engine::AnalyticsCAdType;
using engine::Services;

void EventAnalytics::Start() {
    Services::AnalyticsC().Initialize();
}

void EventAnalytics::TrackAdEvent(const std::string& adFormat, const std::string& networkName,
                                  const std::string& adUnitIdentifier, double revenue) {
    AnalyticsCAdType adType;
    if (adFormat == "REWARDED") {
        adType = AnalyticsCAdType::Reward;
    } else if (adFormat == "INTER") {
        adType = AnalyticsCAdType::Interstitial;
    } else if (adFormat == "APPOPEN") {
        // The service has no app-open type: it counts them as interstitials, marked by this event.
        TrackEvent("appOpenAdShown");
        adType = AnalyticsCAdType::Interstitial;
    } else {
        // Labels are compared exactly, so an empty or lower-case label such as "rewarded" also
        // ends up here and counts as a banner.
        TrackEvent("bannerAdShown");
        adType = AnalyticsCAdType::Banner;
    }
    Services::AnalyticsC().AdEvent(adType, networkName, adUnitIdentifier, revenue);
}

void EventAnalytics::TrackEvent(const std::string& eventName) {
    Services::AnalyticsC().CustomEvent(eventName);
}

void EventAnalytics::TrackEvent(const std::string& eventName,
                                const engine::AnalyticsTextParameters& parameters) {
    Services::AnalyticsC().CustomEvent(eventName, parameters);
}
