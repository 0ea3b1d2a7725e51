#pragma once
// The ad mediation SDK: initialization with its consent flow, and per format (interstitial, app-open,
// rewarded) load, readiness and show, with notifications for every step. No banners.
//
// Contract:
// - Every notification arrives on the main thread, in the Dispatch phase of a frame, never inside the
//   call that caused it.
// - Load ends in exactly one loaded or load-failed notification on the format's events.
// - Show ends in display-failed, or in displayed followed (rewarded only) by reward-received, then
//   revenue-paid, and later hidden when the ad is closed.
// - An ad is consumed by Show: IsReady is false afterwards until the next load completes.
#include <cstdint>
#include <string>

#include "engine/core/ListenerList.h"
#include "engine/services/AdOverlayState.h"

namespace engine {

// The format label the SDK reports with an impression: "INTER", "APPOPEN" or "REWARDED".
const char* AdFormatLabel(AdFormat format);

// Error codes of load and display failures.
enum class AdErrorCode : int {
    NoFill = 204,
    NetworkError = -1000,
    NotInitialized = -1001,
    NotReady = -1002,       // shown without a loaded ad for that unit
    AlreadyShowing = -1003, // shown while another ad is on screen
    DisplayFailed = -1004,
};

struct AdError {
    AdErrorCode code = AdErrorCode::NoFill;
    std::string message;
};

// Impression information of one ad.
struct AdInfo {
    std::string adUnitId;
    std::string formatLabel; // "INTER", "APPOPEN", "REWARDED"
    std::string networkName; // the network that served it
    std::string placement;
    double revenue = 0; // US dollars
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// The notifications of one format. Every handler gets the ad unit id first.
struct AdFormatEvents {
    ListenerList<void(const std::string&, const AdInfo&)> loaded;
    ListenerList<void(const std::string&, const AdError&)> loadFailed;
    ListenerList<void(const std::string&, const AdInfo&)> displayed;
    ListenerList<void(const std::string&, const AdInfo&)> clicked;
    ListenerList<void(const std::string&, const AdInfo&)> hidden;
    ListenerList<void(const std::string&, const AdError&, const AdInfo&)> displayFailed;
    ListenerList<void(const std::string&, const AdInfo&)> revenuePaid;
    ListenerList<void(const std::string&, const AdReward&, const AdInfo&)> rewardReceived; // rewarded only
};

class IAdsService {
public:
    virtual ~IAdsService() = default;

    // Runs once, when the SDK can serve ads (after its consent flow).
    ListenerList<void()> initialized;
    AdFormatEvents interstitial;
    AdFormatEvents appOpen;
    AdFormatEvents rewarded;
    AdFormatEvents& Events(AdFormat format);

    // Starts the SDK (without an ad-unit list). A second call does nothing.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const { return false; }
    // True when the consent flow holds a stored decision for this user; HasConsent is that decision.
    virtual bool IsConsentSet() const { return false; }
    virtual bool HasConsent() const { return false; }
    // The app tells the SDK the user's decision (made in the app's own settings): from now on it is
    // the stored decision, asked for before initialization or changed at any time after.
    virtual void SetHasConsent(bool /*granted*/) {}

    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    void LoadInterstitial(const std::string& adUnitId) { Load(AdFormat::Interstitial, adUnitId); }
    void LoadAppOpen(const std::string& adUnitId) { Load(AdFormat::AppOpen, adUnitId); }
    void LoadRewarded(const std::string& adUnitId) { Load(AdFormat::Rewarded, adUnitId); }

    // True when a loaded ad of this unit can be shown now.
    virtual bool IsReady(const std::string& adUnitId) const = 0;

    // `placement` and `customData` are passed through to the impression (the game passes neither).
    virtual void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = {},
                      const std::string& customData = {}) = 0;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement = {}) {
        Show(AdFormat::Interstitial, adUnitId, placement);
    }
    void ShowAppOpen(const std::string& adUnitId, const std::string& placement = {}) {
        Show(AdFormat::AppOpen, adUnitId, placement);
    }
    void ShowRewarded(const std::string& adUnitId, const std::string& placement = {}) {
        Show(AdFormat::Rewarded, adUnitId, placement);
    }

    // What is on screen, for a renderer; null when nothing (a real SDK draws its own).
    virtual AdOverlayState* Overlay() { return nullptr; }
    virtual ConsentDialogState* ConsentDialog() { return nullptr; }
};

} // namespace engine
