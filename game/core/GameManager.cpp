#include "game/core/GameManager.h"

#include "game/monetization/AdsMagager.h"
#include "game/ui/StartScreen.h"

// The day counter is read afresh in every test.
struct GameManagerStatics {
    static void Reset() { GameManager::gameProgress.reset(); }
};

namespace {
engine::StaticReset resetStatics([] { GameManagerStatics::Reset(); });
} // namespace

::GameProgress& GameManager::GameProgress() {
    if (!gameProgress) gameProgress = std::make_unique<::GameProgress>();
    return *gameProgress;
}

void GameManager::Awake() {
    // Made here rather than on the first frame: the help window and others read the day on their
    // own first frame, and the engine does not order first frames between components.
    GameProgress();
    // Only the mobile build exists; no platform test is made.
    for (const auto& go : webGLManagers)
        if (go) go->SetActive(false);
    for (const auto& go : mobileManagers)
        if (go) go->SetActive(true);
}

void GameManager::Start() {
    adsManager = GetComponent<AdsMagager>();
    if (loadingScreen) loadingScreen->SetActive(true);
    StartCoroutine(WaitAndInit());
}

engine::Coroutine GameManager::WaitAndInit() {
    co_await engine::NextFrame();
    AdsMagager* ads = adsManager.Get();
    if (!ads) {
        engine::Log::Warning("GameManager: no AdsMagager on '" + gameObject()->name +
                             "'; the game cannot start");
        co_return;
    }
    engine::Ref<GameManager> self(this);
    ads->Init([self] {
        if (GameManager* manager = self.Get()) manager->OnAdsManagerInited();
    });
}

void GameManager::OnAdsManagerInited() {
    if (loadingScreen) loadingScreen->SetActive(false);
    if (StartScreen* screen = startScreen.Get()) screen->Show();
}
