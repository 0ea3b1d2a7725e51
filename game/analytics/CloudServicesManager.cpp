/*
 * Starts the cloud services through a chain: Start asks for a dependency check, its callback
 * initializes the app, then analytics, then creates the remote configuration. Progress is kept in
 * static flags shared by all components, so a second component does not start the chain again
 * while it runs or after it succeeded. Consent travels separately: SetConsented may be called
 * before start-up ends, and its coroutine polls `servicesInitialized` until analytics can take the
 * decision.
 */
#include "game/analytics/CloudServicesManager.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "game/analytics/AnalyticManager.h"
#include "game/analytics/InstallationId.h"

using engine::AnalyticsConsentStatus;
using engine::AnalyticsConsentType;
using engine::DependencyStatus;
using engine::Log;
using engine::PlayerPrefs;
using engine::Services;

struct CloudServicesManagerStatics {
    static void Reset() {
        CloudServicesManager::servicesInitialized = false;
        CloudServicesManager::inProgress = false;
        CloudServicesManager::remoteConfig.reset();
        // Needs the friend declaration, as `instance` is private; the other members reset here are
        // public.
        CloudServicesManager::instance = nullptr;
        RemoteConfig::ResetData();
    }
};

namespace {
engine::StaticReset resetStatics([] { CloudServicesManagerStatics::Reset(); });
} // namespace

void CloudServicesManager::Awake() {
    // Unlike a first-wins singleton, the newest component takes over, so OnDestroy clears the
    // reference only if it still points to the component being destroyed.
    instance = this;
}

void CloudServicesManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void CloudServicesManager::Start() {
    if (servicesInitialized || inProgress) {
        Log::Info("Cloud services are already started");
        return;
    }
    // Set before the check is requested, because the callback clears it; set afterwards, it would
    // stay true if the callback ran within the call.
    inProgress = true;
    Log::Info("Checking cloud services dependencies");
    // The callback holds a Ref instead of a raw `this`, so it can find out whether the component
    // still exists when the answer comes.
    engine::Ref<CloudServicesManager> self(this);
    Services::Cloud().CheckAndFixDependencies(
        [self](DependencyStatus status) { OnDependenciesChecked(self, status); });
}

void CloudServicesManager::OnDependenciesChecked(engine::Ref<CloudServicesManager> manager,
                                                 DependencyStatus status) {
    // The check outlives a destroyed component: the start-up is class-wide and still finishes.
    if (CloudServicesManager* m = manager.Get()) m->dependencyStatus = status;
    if (status != DependencyStatus::Available) {
        // Clearing the flag on failure while `servicesInitialized` stays false lets the Start of a
        // later component try again. Consent coroutines keep waiting until then.
        inProgress = false;
        Log::Error(std::string("Could not resolve all cloud services dependencies: ") +
                   engine::DependencyStatusName(status) + " (" + std::to_string(static_cast<int>(status)) +
                   ")");
        return;
    }
    Log::Info("Cloud services dependencies are available");
    if (!Services::Cloud().InitializeApp()) {
        inProgress = false;
        Log::Error("Cloud services: the default app instance could not be obtained; analytics and remote "
                   "configuration stay off for this run");
        return;
    }
    InitializeServices();
    remoteConfig = std::make_unique<RemoteConfig>();
    inProgress = false;
}

void CloudServicesManager::InitializeServices() {
    Log::Info("Initializing cloud analytics");
    engine::IAnalyticsService& analytics = Services::AnalyticsA();
    analytics.SetCollectionEnabled(true);
    // A random id of this installation, not the device's hardware identifier.
    analytics.SetUserId(InstallationId::Get());
    analytics.SetSessionTimeout(SESSION_TIMEOUT_SECONDS);
    // Set only after collection, user id and session timeout are configured, since a waiting
    // consent coroutine goes ahead once it sees this flag. `remoteConfig` is still not created at
    // this point.
    servicesInitialized = true;
    analytics.LogEvent("login");
}

void CloudServicesManager::SetConsented(bool isCMPShowed, bool isGranted) {
    if (PlayerPrefs::HasKey(USER_CONSENT_KEY)) return;
    Log::Info(std::string("isCMPShowed: ") + AnalyticManager::BoolText(isCMPShowed));
    // `isGranted` counts only when `isCMPShowed` is true: (true, false) gives Denied, while
    // (false, false) stays Granted.
    AnalyticsConsentStatus status = AnalyticsConsentStatus::Granted;
    if (isCMPShowed) {
        Log::Info(std::string("isGranted: ") + AnalyticManager::BoolText(isGranted));
        if (!isGranted) status = AnalyticsConsentStatus::Denied;
    }
    // With no component alive the decision is dropped, but the key is not written either, so a
    // later call can still deliver it.
    if (CloudServicesManager* manager = instance.Get())
        manager->StartCoroutine(manager->CheckInitializationAndSetConsent(status));
}

engine::Coroutine CloudServicesManager::CheckInitializationAndSetConsent(AnalyticsConsentStatus status) {
    while (!servicesInitialized)
        co_await engine::NextFrame();
    // A hand-over applied meanwhile by another routine wins: consent is sent once per installation.
    if (PlayerPrefs::HasKey(USER_CONSENT_KEY)) co_return;
    Services::AnalyticsA().SetConsent({{AnalyticsConsentType::AnalyticsStorage, status},
                                       {AnalyticsConsentType::AdStorage, status},
                                       {AnalyticsConsentType::AdUserData, status},
                                       {AnalyticsConsentType::AdPersonalization, status}});
    // Written only after the hand-over, so a run that ends during the wait leaves no key and the
    // next run can send consent. The code here tests only that the key exists, not its value.
    PlayerPrefs::SetInt(USER_CONSENT_KEY, 1);
    PlayerPrefs::Save();
}
