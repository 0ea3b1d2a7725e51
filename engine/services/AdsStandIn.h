#pragma once
// The ad mediation SDK stand-in: initializes after a latency (through the consent dialog when the
// stored decision says "ask"), loads ads with a seeded fill and failure rate, and shows an ad as a
// full-screen overlay with a countdown and a close button. Headless (Services::Interactive() false)
// the overlay closes itself when the ad has played and the consent dialog answers "denied" after
// the same time; with a renderer the player closes and answers them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/IAdsService.h"
#include "engine/services/ServiceRandom.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StandInBase.h"

namespace engine {

class AdsStandIn : public IAdsService, private StandInBase {
public:
    explicit AdsStandIn(const ServiceSettings& settings = {},
                        MainThreadDispatcher& dispatcher = MainThreadDispatcher::Main());

    // The networks that fill the stand-in's ads.
    static const std::vector<std::string>& NetworkNames();
    // The reward every rewarded ad grants.
    static AdReward Reward() { return {"reward", 1}; }

    void Initialize() override;
    bool IsInitialized() const override { return sdkInitialized; }
    bool IsConsentSet() const override { return sdkInitialized && consentSet; }
    bool HasConsent() const override { return sdkInitialized && consentGiven; }
    // Stored for this run; told before initialization, the consent dialog is not shown.
    void SetHasConsent(bool granted) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(const std::string& adUnitId) const override;
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = {},
              const std::string& customData = {}) override;
    AdOverlayState* Overlay() override { return overlay ? &*overlay : nullptr; }
    ConsentDialogState* ConsentDialog() override { return consentDialog ? &*consentDialog : nullptr; }

    // A loaded ad goes stale (real ones expire after a while): the unit is no longer ready.
    void Expire(const std::string& adUnitId);
    bool IsLoading(const std::string& adUnitId) const;
    // Changes apply from the next load or show.
    ServiceSettings& Settings() { return settings; }

    // Every call the game made, in order, for tests: "Initialize", "Load INTER <unit>", "Show REWARDED
    // <unit>".
    const std::vector<std::string>& Calls() const { return calls; }

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        AdFormat format = AdFormat::Interstitial;
        UnitState state = UnitState::Idle;
        AdInfo info;
        uint64_t generation = 0;
    };

    void BeginConsentFlow();
    void AnswerConsent(bool granted);
    void FinishInitialization();
    void FailDisplay(AdFormat format, const std::string& adUnitId, AdInfo info, AdErrorCode code,
                     std::string message);
    bool CloseOverlay(uint64_t serial, bool force);

    ServiceSettings settings;
    ServiceRandom random;
    std::map<std::string, Unit> units;
    std::optional<AdOverlayState> overlay;
    std::optional<ConsentDialogState> consentDialog;
    uint64_t overlaySerial = 0;
    AdInfo overlayInfo;
    bool initStarted = false;
    bool sdkInitialized = false;
    bool consentSet = false;
    bool consentGiven = false;
    bool consentToldByApp = false;
    std::vector<std::string> calls;
};

} // namespace engine
