#pragma once
// The one place the game reports to the outside analytics services: verdicts and paid ad
// impressions, fanned out to services A, B and C.
#include <string>

#include "engine/core/Engine.h"

class AnalyticManager : public engine::Component {
public:
    // The mediation platform named in service A's "ad_impression" events.
    static constexpr const char* AD_PLATFORM = "TollvaneMediation";
    static constexpr const char* CURRENCY = "USD";

    static AnalyticManager* Instance() { return instance; }

    // A verdict: the button's interaction type name ("Kill" or "Pass"), whether it matched the
    // client's infection, and the running client number.
    static void SendClientEvent(const std::string& button, bool correct, int clientNumber);
    // Every paid impression of every format. `adFormat` is the SDK's label: "INTER", "APPOPEN" and
    // "REWARDED" are told apart; any other label is reported as a banner.
    static void ReportAdImpression(double revenue, const std::string& networkName,
                                   const std::string& adUnitIdentifier, const std::string& adFormat);
    // After ReportAdImpression, for interstitial impressions only.
    static void SendInterstitialAdShown();

    // "True" or "False", the way the services expect booleans sent as text.
    static const char* BoolText(bool value) { return value ? "True" : "False"; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline AnalyticManager* instance = nullptr;
    friend struct AnalyticManagerStatics;
};
