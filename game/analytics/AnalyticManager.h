#pragma once
// The one place the game reports to the outside analytics services: verdicts and paid ad
// impressions, fanned out to services A, B and C.
#include <string>

#include "engine/core/Engine.h"

class AnalyticManager : public engine::Component {
public:
    static AnalyticManager* Instance() { return instance; }

    // A verdict: the button's interaction type name ("Kill" or "Pass"), whether it matched the
    // client's infection, and the running client number.
    static void SendClientEvent(const std::string& button, bool correct, int clientNumber);
    // Every paid impression of every format.
    static void ReportAdImpression(double revenue, const std::string& networkName,
                                   const std::string& adUnitIdentifier, const std::string& adFormat);
    // After ReportAdImpression, for interstitial impressions only.
    static void SendInterstitialAdShown();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline AnalyticManager* instance = nullptr;
};
