#pragma once
// Start-up of the cloud service family: checks that it can be used on this device, initializes its
// analytics (service A), hands over the player's consent decision once per installation, and makes
// the RemoteConfig table. The flags are class-wide, so the services start once per process.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/services/IAnalyticsService.h"
#include "engine/services/ICloudServices.h"
#include "game/analytics/RemoteConfig.h"

class CloudServicesManager : public engine::Component {
public:
    static constexpr const char* USER_CONSENT_KEY = "UserConsent";
    static constexpr int64_t SESSION_TIMEOUT_SECONDS = 30 * 60;

    // Result of the last dependency check; "unavailable for another reason" until one has answered.
    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;

    static inline bool servicesInitialized = false; // analytics A is initialized in this process
    static inline bool inProgress = false;          // a dependency check is running
    static inline std::unique_ptr<RemoteConfig> remoteConfig;

    // The component created last; null when none is alive.
    static CloudServicesManager* Instance() { return instance.Get(); }

    // isCMPShowed: the ad SDK's consent flow holds a decision for this user; isGranted: that decision.
    // Ignored once "UserConsent" exists; otherwise the decision reaches analytics A as soon as the
    // services are initialized (granted unless a stored decision refused consent).
    static void SetConsented(bool isCMPShowed, bool isGranted);
    // Waits frame by frame for the services, then sets the four consent types to `status` and writes
    // "UserConsent" = 1.
    engine::Coroutine CheckInitializationAndSetConsent(engine::AnalyticsConsentStatus status);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void OnDependenciesChecked(engine::Ref<CloudServicesManager> manager,
                                      engine::DependencyStatus status);
    static void InitializeServices();

    static inline engine::Ref<CloudServicesManager> instance;
    friend struct CloudServicesManagerStatics;
};
