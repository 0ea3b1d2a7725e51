#pragma once
// Brings the game up: picks the mobile build's scene objects, holds the day counter, covers the
// screen while the advertising manager starts, then hands over to the day's start screen.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/GameProgress.h"

class AdsMagager;
class StartScreen;

class GameManager : public engine::Component {
public:
    // Designer-set.
    std::vector<engine::Ref<engine::GameObject>> webGLManagers;  // switched off at creation
    std::vector<engine::Ref<engine::GameObject>> mobileManagers; // switched on at creation
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<StartScreen> startScreen;

    // The one game progress of the process. The game manager makes it when it is created, before
    // any component's first frame; one is made from the stored day if something asks earlier.
    static ::GameProgress& GameProgress();

    // Waits one frame, then starts the advertising manager with OnAdsManagerInited as its ready call.
    engine::Coroutine WaitAndInit();
    // Advertising is ready: the loading screen goes and the day's start screen plays.
    void OnAdsManagerInited();

protected:
    void Awake() override;
    void Start() override;

private:
    static inline std::unique_ptr<::GameProgress> gameProgress;
    friend struct GameManagerStatics;

    engine::Ref<AdsMagager> adsManager;
};
