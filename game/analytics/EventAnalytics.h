#pragma once
// Adapter of analytics service C: starts the service on its first frame and turns the game's
// reports into that service's custom events and ad events.
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/IAnalyticsService.h"

class EventAnalytics : public engine::Component {
public:
    // One ad event, preceded by "appOpenAdShown" for "APPOPEN" and by "bannerAdShown" for any label
    // that is not "REWARDED", "INTER" or "APPOPEN".
    static void TrackAdEvent(const std::string& adFormat, const std::string& networkName,
                             const std::string& adUnitIdentifier, double revenue);
    static void TrackEvent(const std::string& eventName);
    // Text keys to text values, sent in the order given.
    static void TrackEvent(const std::string& eventName, const engine::AnalyticsTextParameters& parameters);

protected:
    void Start() override;
};
