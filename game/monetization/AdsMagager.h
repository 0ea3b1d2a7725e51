#pragma once
// The single advertising manager: starts the ad mediation SDK at boot and runs the app-open,
// interstitial and rewarded formats on their own schedules. It survives scene loads.
//
// The SDK is reached only through engine::IAdsService. Every notification handler runs on the main
// thread (the SDK's contract), and each one may start routines or write the preference store.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"
#include "engine/services/IAdsService.h"

class InterstitialTimer;

class AdsMagager : public engine::Component {
public:
    static constexpr const char* FIRST_LAUNCH_KEY = "FirstLaunch";
    static constexpr const char* FIRST_ADS_KEY = "FirstADS";
    static constexpr float FIRST_APP_OPEN_WAIT_SECONDS = 15;
    static constexpr float INTERSTITIAL_FILL_POLL_SECONDS = 5;
    static constexpr float APP_OPEN_RETRY_SECONDS = 1;
    static constexpr int MAX_RETRY_EXPONENT = 6;

    static constexpr const char* InterstitialAdUnitId = "3f9c1e7a52b08d46";
    static constexpr const char* AppOpenAdUnitId = "a81d4c6e09f3b275";
    static constexpr const char* RewardedAdUnitId = "5be20f97c4a1d638";

    AdsMagager();

    // Designer-set.
    int32_t interstitialCd = 90; // seconds of cooldown between interstitials
    engine::Ref<::InterstitialTimer> interstitialTimer;

    // Seconds left of the running cooldown.
    float adsCd = 0;

    // Reward delivery; the argument is the id given to the ShowRewardedAd call that earned it.
    // Subscribers remove their listener when they are destroyed.
    static inline engine::ListenerList<void(const std::string&)> OnRewardedReceived;

    int32_t retryAttempt = 0;
    bool isFirstInterstitialShowed = false;
    int32_t rewardedRetryAttempt = 0;
    std::string rewardedId;

    // The single instance: the registered one, else the first in the loaded scenes, else a new
    // object "AdsMagager" carrying a fresh manager. Null only when no world exists.
    static AdsMagager* Instance();

    // Starts the SDK; `onInited` runs exactly once, on the main thread, when advertising is ready
    // (at once on the first launch, after the launch app-open wait on later ones). Call it once.
    void Init(std::function<void()> onInited);
    // True when an interstitial was shown.
    bool TryShowInterstitialAd();
    // Shows a rewarded ad for reward id `id` if one is ready; otherwise a load is requested and the
    // caller gets no reward. The id is remembered either way.
    void ShowRewardedAd(const std::string& id);
    void ShowAppOpenAd();
    void InitializeAppOpenAds();
    void InitializeRewardedAds();

    // Seconds before the next reload after `failures` consecutive failed loads: 2, 4, ... 64.
    static float RetryDelaySeconds(int32_t failures);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static inline engine::Ref<AdsMagager> instance;
    // The day-start or the day-results screen is showing: the cooldown stands still.
    static bool ScreenShowing();
    friend struct AdsMagagerStatics;

    void OnSdkInitialized();
    void InitializeInterstitialAds();
    void LoadAppOpenAd();
    void LoadRewardedAd();
    void LoadInterstitial();
    engine::Coroutine LoadInterstitialWithDelay(float delay);
    engine::Coroutine LoadFirstAppopen(std::function<void()> onInited);
    engine::Coroutine InterstitialTimer();
    engine::Coroutine InvokeAfter(float seconds, void (AdsMagager::*step)());
    void StartInterstitialRoutine();
    // The process's ad service, looked up on every use (a test may put a scripted one in place).
    static engine::IAdsService& Sdk();
    bool IsReady(const char* adUnitId) const;

    // Interstitial notifications.
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const engine::AdError& error);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& error,
                                              const engine::AdInfo& info);
    void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info);
    // App-open notifications.
    void OnAppOpenLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAppOpenLoadFailedEvent(const std::string& adUnitId, const engine::AdError& error);
    void OnAppOpenDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAppOpenClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAppOpenHiddenEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnAppOpenFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& error,
                                       const engine::AdInfo& info);
    void OnAppOpenRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info);
    // Rewarded notifications.
    void OnRewardedLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedLoadFailedEvent(const std::string& adUnitId, const engine::AdError& error);
    void OnRewardedDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedHiddenEvent(const std::string& adUnitId, const engine::AdInfo& info);
    void OnRewardedFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& error,
                                        const engine::AdInfo& info);
    void OnRewardedReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward,
                                       const engine::AdInfo& info);

    // Adds `method` as a handler of `event`; the handler does nothing once this manager is gone,
    // and OnDestroy removes it.
    template <class... Args>
    void Listen(engine::ListenerList<void(Args...)>& event, void (AdsMagager::*method)(Args...));

    // The registered ad service when Init ran; the handlers live on it.
    engine::IAdsService* listenedOn = nullptr;
    std::vector<std::function<void()>> unlisten;
    std::function<void()> onInited;
    bool initCalled = false;
    bool sdkReady = false;
    bool interstitialRoutineStarted = false;
};
