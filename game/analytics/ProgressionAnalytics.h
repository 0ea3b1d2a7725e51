#pragma once
// Adapter of analytics service B: starts the service on its first frame (after the tracking
// question on iPhones) and sends ad events in that service's terms.
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/IAnalyticsService.h"

class ProgressionAnalytics : public engine::Component {
public:
    // True on the iPhone build, where the player is asked about tracking before service B starts.
    // The scene sets it; false everywhere else.
    static inline bool isIPhonePlatform = false;

    // Asks service B to subscribe itself to the ad SDK's impression-revenue reports.
    static void SubscribeAdImpressions();
    // One ad event: action reward-received, the ad type the format label maps to ("REWARDED",
    // "INTER", "APPOPEN", anything else a banner), and the revenue as a custom field.
    static void TrackADEvent(const std::string& adFormat, const std::string& networkName,
                             const std::string& adUnitIdentifier, double revenue);
    static engine::AnalyticsBAdType AdTypeOf(const std::string& adFormat);

protected:
    void Start() override;

private:
    // The tracking answer, whatever it is, lets the service start.
    static void OnTrackingAuthorization(engine::TrackingAuthorization status);
};
