#include "game/analytics/AnalyticManager.h"

// Placeholder bodies; the analytics fan-out replaces them.
void AnalyticManager::Awake() {
    if (instance && instance != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}
void AnalyticManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void AnalyticManager::SendClientEvent(const std::string&, bool, int) {}
void AnalyticManager::ReportAdImpression(double, const std::string&, const std::string&, const std::string&) {}
void AnalyticManager::SendInterstitialAdShown() {}
