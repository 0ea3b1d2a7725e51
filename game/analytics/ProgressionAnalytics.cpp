/*
 * Starts analytics service B and reports ad events to it. On an iPhone Start only asks for
 * tracking authorization, and the callback that receives the answer initializes the service;
 * elsewhere Start does so directly. Ad events are static calls that map the format label through
 * AdTypeOf and carry the revenue as a named field. The platform flag is class-wide, has to be set
 * before Start runs, and goes back to false on a static reset.
 */
#include "game/analytics/ProgressionAnalytics.h"

#include "engine/services/Services.h"

using engine::AnalyticsBAdType;
using engine::Services;
using engine::TrackingAuthorization;

namespace {
engine::StaticReset resetStatics([] { ProgressionAnalytics::isIPhonePlatform = false; });

const char* AuthorizationName(TrackingAuthorization status) {
    switch (status) {
    case TrackingAuthorization::NotDetermined:
        return "not determined";
    case TrackingAuthorization::Restricted:
        return "restricted";
    case TrackingAuthorization::Denied:
        return "denied";
    case TrackingAuthorization::Authorized:
        return "authorized";
    }
    // Reached only by a value outside the enumerators listed above.
    return "unknown";
}
} // namespace

void ProgressionAnalytics::Start() {
    if (isIPhonePlatform) {
        // The early return keeps Initialize from running before the player has answered. The
        // callback is a static function, so it does not need this component to exist when the
        // answer comes.
        Services::AnalyticsB().RequestTrackingAuthorization(&ProgressionAnalytics::OnTrackingAuthorization);
        return;
    }
    Services::AnalyticsB().Initialize();
}

void ProgressionAnalytics::OnTrackingAuthorization(TrackingAuthorization status) {
    engine::Log::Info(std::string("Tracking authorization: ") + AuthorizationName(status));
    Services::AnalyticsB().Initialize();
}

void ProgressionAnalytics::SubscribeAdImpressions() {
    Services::AnalyticsB().SubscribeAdImpressions();
}

AnalyticsBAdType ProgressionAnalytics::AdTypeOf(const std::string& adFormat) {
    if (adFormat == "REWARDED") return AnalyticsBAdType::RewardedVideo;
    if (adFormat == "INTER") return AnalyticsBAdType::Interstitial;
    if (adFormat == "APPOPEN") return AnalyticsBAdType::AppOpen;
    return AnalyticsBAdType::Banner;
}

void ProgressionAnalytics::TrackADEvent(const std::string& adFormat, const std::string& networkName,
                                        const std::string& adUnitIdentifier, double revenue) {
    // The service's reward-received action stands for every paid impression, whatever the format.
    Services::AnalyticsB().AdEvent(engine::AnalyticsBAdAction::RewardReceived, AdTypeOf(adFormat),
                                   networkName, adUnitIdentifier,
                                   {{"revenue", engine::AnalyticsValue::Double(revenue)}}, false);
}
