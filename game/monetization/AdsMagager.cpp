/*
 * Runs advertising from SDK start to display. Init subscribes to the service and starts it;
 * OnSdkInitialized then passes on consent, attaches the format handlers and begins the launch
 * sequence. From there the interstitial routine counts adsCd down and shows an ad at its end,
 * while the service's notifications request the next load after a show or a failure. A return to
 * the app may show an app-open ad and restarts the same cooldown. App-open ads are held back until
 * TryShowInterstitialAd has once found an interstitial ready, a fact kept in the preferences.
 */
#include "game/monetization/AdsMagager.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "game/analytics/AnalyticManager.h"
#include "game/analytics/CloudServicesManager.h"
#include "game/analytics/ProgressionAnalytics.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/monetization/InterstitialTimer.h"
#include "game/ui/GameSettings.h"
#include "game/ui/StartScreen.h"

using engine::Log;
using engine::PlayerPrefs;

// Class-wide state starts clean in every test.
struct AdsMagagerStatics {
    // Clears the registered manager and the reward subscribers, since both are static and would
    // otherwise outlive the world that created them.
    static void Reset() {
        AdsMagager::instance = nullptr;
        AdsMagager::OnRewardedReceived.RemoveAllListeners();
    }
};

namespace {
engine::StaticReset resetStatics([] { AdsMagagerStatics::Reset(); });
} // namespace

// ---- instance ----------------------------------------------------------------------------------

AdsMagager::AdsMagager() = default;

// The scene search runs only while nothing is registered; whatever it finds or creates is stored,
// so later calls return at the first line.
AdsMagager* AdsMagager::Instance() {
    if (AdsMagager* current = instance.Get()) return current;
    engine::World* world = engine::World::Current();
    if (!world) return nullptr;
    if (AdsMagager* found = world->FindFirstObjectOfType<AdsMagager>()) {
        instance = found;
        return found;
    }
    engine::GameObject* go = world->CreateGameObject("AdsMagager");
    AdsMagager* created = go->AddComponent<AdsMagager>(); // its Awake registers it
    instance = created;
    return created;
}

// The first manager to wake keeps the registration and survives scene loads. A later one, for
// example from a reloaded scene, destroys its own object and returns before it can register.
void AdsMagager::Awake() {
    if (AdsMagager* current = instance.Get(); current && current != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

// The removers hold references into the listener lists of the service seen by Init, so they run
// only while that same service is still registered. A duplicate destroyed by Awake never ran Init
// and is not the registered instance, so it leaves the shared state alone.
void AdsMagager::OnDestroy() {
    // A service replaced since Init has taken its handler lists with it.
    if (listenedOn && listenedOn == &Sdk())
        for (auto& remove : unlisten)
            remove();
    unlisten.clear();
    if (instance.Get() == this) instance = nullptr;
}

bool AdsMagager::ScreenShowing() {
    return FinishScreen::IsActive() || StartScreen::IsActive();
}

// Doubles the wait with each failure and stops growing at the cap: 1 failure gives 2 seconds, 3
// give 8, and 6 or more give 64. Callers raise their counter first, so the 1 second for zero
// failures does not occur there.
float AdsMagager::RetryDelaySeconds(int32_t failures) {
    // The clamp also keeps the shift below in range, since shifting by a negative or too large
    // count is undefined.
    int exponent = std::clamp(failures, 0, MAX_RETRY_EXPONENT);
    return static_cast<float>(1 << exponent);
}

// Wraps a member function as a listener and stores the matching removal. The removal captures the
// event by reference, so it must not run after the service that owns the event is gone; OnDestroy
// checks for that.
template <class... Args>
void AdsMagager::Listen(engine::ListenerList<void(Args...)>& event, void (AdsMagager::*method)(Args...)) {
    engine::ListenerId id =
        event.AddListener(this, [this, method](Args... args) { (this->*method)(args...); });
    unlisten.push_back([&event, id] { event.RemoveListener(id); });
}

engine::IAdsService& AdsMagager::Sdk() {
    return engine::Services::Ads();
}

bool AdsMagager::IsReady(const char* adUnitId) const {
    return Sdk().IsReady(adUnitId);
}

// ---- start-up ----------------------------------------------------------------------------------

void AdsMagager::Init(std::function<void()> onInitedCallback) {
    if (initCalled) {
        Log::Warning("AdsMagager.Init called again; ignored");
        return;
    }
    initCalled = true;
    // Kept until the SDK is ready; OnSdkInitialized takes it out from there.
    onInited = std::move(onInitedCallback);
    engine::IAdsService& sdk = Sdk();
    listenedOn = &sdk;
    // The player's choice in the settings is the SDK's stored decision, now and whenever it changes.
    if (std::optional<bool> consent = GameSettings::AdsConsent()) sdk.SetHasConsent(*consent);
    GameSettings::Changed().AddListener(this, [](GameSettings::Setting s) {
        if (s != GameSettings::Setting::AdsConsent) return;
        if (std::optional<bool> consent = GameSettings::AdsConsent()) Sdk().SetHasConsent(*consent);
    });
    // Subscribed before Initialize is called, so a notification raised during that call is not
    // missed.
    Listen(sdk.initialized, &AdsMagager::OnSdkInitialized);
    if (sdk.IsInitialized()) {
        // Started by someone else earlier: its notification is gone, so take the ready road now.
        OnSdkInitialized();
        return;
    }
    sdk.Initialize();
}

void AdsMagager::OnSdkInitialized() {
    // Init may call this directly while the handler is also subscribed. The flag lets only the
    // first call through, so the format handlers are not attached twice and the launch sequence
    // does not restart.
    if (sdkReady) return;
    sdkReady = true;
    Log::Info("Ads SDK initialized");

    // Two separate facts are passed on: whether a consent decision is stored at all, and what that
    // decision is.
    bool isCMPShowed = Sdk().IsConsentSet();
    bool isGranted = Sdk().HasConsent();
    CloudServicesManager::SetConsented(isCMPShowed, isGranted);

    ProgressionAnalytics::SubscribeAdImpressions();

    // Handlers are attached before the first load of each format, so no load result goes unheard.
    // Only the rewarded step also requests its first ad; the other two formats load later in the
    // launch sequence.
    InitializeAppOpenAds();
    InitializeInterstitialAds();
    InitializeRewardedAds();

    // Must be read before LoadFirstAppopen starts, because that routine uses it to decide whether
    // to wait for an ad.
    isFirstInterstitialShowed = PlayerPrefs::GetInt(FIRST_ADS_KEY, 0) == 1;

    // Only the presence of the key counts, not its value. A first launch has no key, so it skips
    // the app-open ad and calls back at once.
    if (PlayerPrefs::HasKey(FIRST_LAUNCH_KEY)) {
        // The exchange empties onInited as it hands the callback over, so the callback cannot be
        // run a second time from the member.
        StartCoroutine(LoadFirstAppopen(std::exchange(onInited, nullptr)));
        return;
    }
    PlayerPrefs::SetInt(FIRST_LAUNCH_KEY, 1);
    PlayerPrefs::Save();
    StartInterstitialRoutine();
    if (auto callback = std::exchange(onInited, nullptr)) callback();
}

// The load is requested on every later launch, but the wait and the show happen only if an
// interstitial has been shown before. Otherwise the callback runs a frame later and the loaded ad
// is left for a return to the app.
engine::Coroutine AdsMagager::LoadFirstAppopen(std::function<void()> callback) {
    LoadAppOpenAd();
    int counter = static_cast<int>(FIRST_APP_OPEN_WAIT_SECONDS);
    if (isFirstInterstitialShowed) {
        // Readiness is tested before each one-second wait. Starting from 15, the tests fall at
        // about 0 to 14 seconds; the fifteenth wait brings the counter to 0 and ends the loop, and
        // the check after it covers the last second.
        for (;;) {
            if (IsReady(AppOpenAdUnitId)) break;
            co_await engine::WaitForSeconds(1.0f);
            counter -= 1;
            if (counter < 1) break;
        }
        if (IsReady(AppOpenAdUnitId)) ShowAppOpenAd();
    }
    co_await engine::NextFrame();
    if (callback) callback();
    StartInterstitialRoutine();
}

// Guards against a second routine, which would count the same adsCd down twice as fast.
void AdsMagager::StartInterstitialRoutine() {
    if (interstitialRoutineStarted) return;
    interstitialRoutineStarted = true;
    StartCoroutine(InterstitialTimer());
}

// ---- interstitial ------------------------------------------------------------------------------

void AdsMagager::InitializeInterstitialAds() {
    Log::Info("InitializeInterstitialAds");
    engine::AdFormatEvents& e = Sdk().interstitial;
    Listen(e.loaded, &AdsMagager::OnInterstitialLoadedEvent);
    Listen(e.loadFailed, &AdsMagager::OnInterstitialLoadFailedEvent);
    Listen(e.displayed, &AdsMagager::OnInterstitialDisplayedEvent);
    Listen(e.clicked, &AdsMagager::OnInterstitialClickedEvent);
    Listen(e.hidden, &AdsMagager::OnInterstitialHiddenEvent);
    Listen(e.displayFailed, &AdsMagager::OnInterstitialAdFailedToDisplayEvent);
    Listen(e.revenuePaid, &AdsMagager::OnInterstitialRevenuePaidEvent);
}

void AdsMagager::LoadInterstitial() {
    Sdk().LoadInterstitial(InterstitialAdUnitId);
}

engine::Coroutine AdsMagager::LoadInterstitialWithDelay(float delay) {
    co_await engine::WaitForSeconds(delay);
    LoadInterstitial();
}

// Endless cycle of cooldown, wait for a loaded ad, on-screen countdown and show. It starts the
// first interstitial load itself; later loads come from the hidden and failure handlers.
engine::Coroutine AdsMagager::InterstitialTimer() {
    LoadInterstitial();
    adsCd = static_cast<float>(interstitialCd);
    for (;;) {
        while (adsCd > 0) {
            co_await engine::NextFrame();
            // Time spent on the start or finish screen is not counted, so the 90-second default
            // means 90 seconds outside those screens.
            if (!ScreenShowing()) adsCd -= engine::Time::DeltaTime();
        }
        // The countdown must not announce an ad that is not there, so the routine first polls
        // every 5 seconds until one is loaded.
        while (!IsReady(InterstitialAdUnitId))
            co_await engine::WaitForSeconds(INTERSTITIAL_FILL_POLL_SECONDS);
        // The global qualifier is needed because this class has a method of the same name. Without
        // a timer component the ad is shown with no countdown.
        if (::InterstitialTimer* countdown = interstitialTimer.Get()) co_await countdown->Timer();
        TryShowInterstitialAd();
        adsCd = static_cast<float>(interstitialCd);
    }
}

// With no ad ready it requests a load and reports false, leaving the first-show flag untouched.
bool AdsMagager::TryShowInterstitialAd() {
    if (!IsReady(InterstitialAdUnitId)) {
        LoadInterstitial();
        return false;
    }
    // Runs once per installation. The flag is saved and the event published before the show call,
    // so subscribers hear of the first ad before it is requested on screen.
    if (!isFirstInterstitialShowed) {
        isFirstInterstitialShowed = true;
        PlayerPrefs::SetInt(FIRST_ADS_KEY, 1);
        PlayerPrefs::Save();
        GlobalEventManager::Get().GetEvent<OnFirstAdsShowed>().Publish(nullptr);
    }
    Sdk().ShowInterstitial(InterstitialAdUnitId);
    return true;
}

void AdsMagager::OnInterstitialLoadedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("OnInterstitialLoadedEvent");
    retryAttempt = 0;
}

void AdsMagager::OnInterstitialLoadFailedEvent(const std::string&, const engine::AdError&) {
    Log::Info("OnInterstitialLoadFailedEvent");
    // Raised before the delay is computed, so the first failure waits 2 seconds. A successful load
    // sets it back to 0.
    retryAttempt += 1;
    StartCoroutine(LoadInterstitialWithDelay(RetryDelaySeconds(retryAttempt)));
}

void AdsMagager::OnInterstitialDisplayedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("Interstitial ad displayed");
}

void AdsMagager::OnInterstitialClickedEvent(const std::string&, const engine::AdInfo&) {}

void AdsMagager::OnInterstitialHiddenEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("OnInterstitialHiddenEvent");
    LoadInterstitial();
}

void AdsMagager::OnInterstitialAdFailedToDisplayEvent(const std::string&, const engine::AdError&,
                                                      const engine::AdInfo&) {
    Log::Info("OnInterstitialAdFailedToDisplayEvent");
    LoadInterstitial();
}

void AdsMagager::OnInterstitialRevenuePaidEvent(const std::string&, const engine::AdInfo& info) {
    Log::Info("Interstitial revenue paid");
    AnalyticManager::ReportAdImpression(info.revenue, info.networkName, info.adUnitId, info.formatLabel);
    // Sent with the revenue notification, not the displayed one, so the shown count follows paid
    // impressions.
    AnalyticManager::SendInterstitialAdShown();
}

// ---- app-open ----------------------------------------------------------------------------------

void AdsMagager::InitializeAppOpenAds() {
    Log::Info("InitializeAppOpenAds");
    engine::AdFormatEvents& e = Sdk().appOpen;
    Listen(e.loaded, &AdsMagager::OnAppOpenLoadedEvent);
    Listen(e.loadFailed, &AdsMagager::OnAppOpenLoadFailedEvent);
    Listen(e.displayed, &AdsMagager::OnAppOpenDisplayedEvent);
    Listen(e.clicked, &AdsMagager::OnAppOpenClickedEvent);
    Listen(e.hidden, &AdsMagager::OnAppOpenHiddenEvent);
    Listen(e.displayFailed, &AdsMagager::OnAppOpenFailedToDisplayEvent);
    Listen(e.revenuePaid, &AdsMagager::OnAppOpenRevenuePaidEvent);
}

void AdsMagager::LoadAppOpenAd() {
    Log::Info("LoadAppOpenAd");
    Sdk().LoadAppOpen(AppOpenAdUnitId);
}

void AdsMagager::ShowAppOpenAd() {
    Log::Info("ShowAppOpenAd");
    Sdk().ShowAppOpen(AppOpenAdUnitId);
}

// Takes the step as a member pointer, so one routine serves both the app-open and the rewarded
// retries.
engine::Coroutine AdsMagager::InvokeAfter(float seconds, void (AdsMagager::*step)()) {
    co_await engine::WaitForSeconds(seconds);
    (this->*step)();
}

// Acts only on the return to the app, and only once an interstitial has been shown. If no ad is
// ready, it requests one for a later return.
void AdsMagager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (!isFirstInterstitialShowed) return;
    if (IsReady(AppOpenAdUnitId)) {
        // Restarts the cooldown so that an interstitial does not follow closely on the app-open
        // ad. This matters only while InterstitialTimer is counting; its later phases do not read
        // adsCd.
        adsCd = static_cast<float>(interstitialCd);
        ShowAppOpenAd();
    } else {
        LoadAppOpenAd();
    }
}

void AdsMagager::OnAppOpenLoadedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("AppOpen Ad loaded");
}

void AdsMagager::OnAppOpenLoadFailedEvent(const std::string&, const engine::AdError& error) {
    Log::Info("AppOpen Ad failed to load: " + error.message);
    // App-open retries use a fixed one-second delay, unlike the growing delay of the other two
    // formats.
    StartCoroutine(InvokeAfter(APP_OPEN_RETRY_SECONDS, &AdsMagager::LoadAppOpenAd));
}

void AdsMagager::OnAppOpenDisplayedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("AppOpen Ad displayed");
}

void AdsMagager::OnAppOpenClickedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("AppOpen Ad clicked");
}

void AdsMagager::OnAppOpenHiddenEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("AppOpen Ad hidden");
    LoadAppOpenAd();
}

void AdsMagager::OnAppOpenFailedToDisplayEvent(const std::string&, const engine::AdError& error,
                                               const engine::AdInfo&) {
    Log::Info("AppOpen Ad failed to display: " + error.message);
    LoadAppOpenAd();
}

void AdsMagager::OnAppOpenRevenuePaidEvent(const std::string&, const engine::AdInfo& info) {
    Log::Info("AppOpen Ad revenue paid");
    AnalyticManager::ReportAdImpression(info.revenue, info.networkName, info.adUnitId, info.formatLabel);
}

// ---- rewarded ----------------------------------------------------------------------------------

void AdsMagager::InitializeRewardedAds() {
    Log::Info("InitializeRewardedAds");
    engine::AdFormatEvents& e = Sdk().rewarded;
    Listen(e.loaded, &AdsMagager::OnRewardedLoadedEvent);
    Listen(e.loadFailed, &AdsMagager::OnRewardedLoadFailedEvent);
    Listen(e.displayed, &AdsMagager::OnRewardedDisplayedEvent);
    Listen(e.clicked, &AdsMagager::OnRewardedClickedEvent);
    Listen(e.revenuePaid, &AdsMagager::OnRewardedRevenuePaidEvent);
    Listen(e.hidden, &AdsMagager::OnRewardedHiddenEvent);
    Listen(e.displayFailed, &AdsMagager::OnRewardedFailedToDisplayEvent);
    Listen(e.rewardReceived, &AdsMagager::OnRewardedReceivedRewardEvent);
    LoadRewardedAd();
}

void AdsMagager::LoadRewardedAd() {
    Log::Info("LoadRewardedAd");
    Sdk().LoadRewarded(RewardedAdUnitId);
}

void AdsMagager::ShowRewardedAd(const std::string& id) {
    // Stored before the ready check; the reward notification carries no id of ours, so
    // OnRewardedReceivedRewardEvent passes on the one held here.
    rewardedId = id;
    if (IsReady(RewardedAdUnitId)) {
        Sdk().ShowRewarded(RewardedAdUnitId);
        return;
    }
    Log::Info("Rewarded ad is not ready");
    LoadRewardedAd();
}

void AdsMagager::OnRewardedLoadedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("Rewarded Ad loaded");
    rewardedRetryAttempt = 0;
}

void AdsMagager::OnRewardedLoadFailedEvent(const std::string&, const engine::AdError& error) {
    Log::Info("Rewarded Ad load failed: " + error.message);
    rewardedRetryAttempt += 1;
    // Rewarded loads keep their own failure counter, so trouble with interstitials does not
    // lengthen this delay.
    StartCoroutine(InvokeAfter(RetryDelaySeconds(rewardedRetryAttempt), &AdsMagager::LoadRewardedAd));
}

void AdsMagager::OnRewardedDisplayedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("Rewarded Ad displayed");
    LoadRewardedAd();
}

void AdsMagager::OnRewardedClickedEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("Rewarded Ad clicked");
}

void AdsMagager::OnRewardedRevenuePaidEvent(const std::string&, const engine::AdInfo& info) {
    Log::Info("Rewarded Ad revenue paid");
    AnalyticManager::ReportAdImpression(info.revenue, info.networkName, info.adUnitId, info.formatLabel);
}

void AdsMagager::OnRewardedHiddenEvent(const std::string&, const engine::AdInfo&) {
    Log::Info("Rewarded Ad hidden");
    LoadRewardedAd();
}

void AdsMagager::OnRewardedFailedToDisplayEvent(const std::string&, const engine::AdError& error,
                                                const engine::AdInfo&) {
    Log::Info("Rewarded Ad failed to display: " + error.message);
    LoadRewardedAd();
}

void AdsMagager::OnRewardedReceivedRewardEvent(const std::string&, const engine::AdReward& reward,
                                               const engine::AdInfo&) {
    Log::Info("Rewarded Ad reward received: " + std::to_string(reward.amount) + " " + reward.label);
    // The reward's amount and label are only logged; subscribers get the id and decide what to
    // grant.
    OnRewardedReceived.Invoke(rewardedId);
}
