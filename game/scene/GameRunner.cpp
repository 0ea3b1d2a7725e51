#include "game/scene/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/app/BackendRegistry.h"
#include "engine/app/GameLoop.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/NotificationsStandIn.h"
#include "engine/services/Services.h"
#include "engine/services/StandInScreens.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GameProgress.h"
#include "game/core/GlobalEventManager.h"
#include "game/core/Ledger.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/scene/ClientTemplate.h"
#include "game/scene/DayReport.h"
#include "game/scene/GameContent.h"
#include "game/scene/GameScene.h"

using namespace engine;

namespace {
std::vector<std::string> SplitOverrides(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// Writes the ledger's record of what this run found in the store.
void LedgerStart(const UpgradeCatalog& upgrades) {
    std::vector<std::string> bought;
    for (const auto& u : upgrades)
        if (u && PlayerPrefs::GetInt(UpgradesManager::UPGRADE_KEY + u->name, 0) == 1)
            bought.push_back(u->name);
    Ledger::Start(PlayerPrefs::GetInt(GameProgress::DAY_KEY, 1),
                  PlayerPrefs::GetInt(UpgradesSystem::MoneyManager::MONEY_KEY, 0), bought);
}

// The day counter is committed just before the day-finished event; the ledger notes it there.
struct LedgerDays {
    LedgerDays() {
        GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Subscribe<&LedgerDays::OnDayFinished>(this);
    }
    ~LedgerDays() {
        GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Unsubscribe<&LedgerDays::OnDayFinished>(
            this);
    }
    LedgerDays(const LedgerDays&) = delete;
    LedgerDays& operator=(const LedgerDays&) = delete;
    void OnDayFinished(const std::vector<ClientCard>&) {
        Ledger::DayStored(GameManager::GameProgress().Day());
    }
};
} // namespace

int RunGame(const RunOptions& options) {
    if (options.quiet) Log::SetMinimumLevel(LogLevel::Warning);
    options.app.Apply();
    std::filesystem::path dataDir = Application::PersistentDataPath();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);

    if (options.listNotifications) {
        if (!NotificationsStandIn::PrintPending(dataDir, std::cout)) return 1;
        return 0;
    }

    std::filesystem::path contentDir = options.contentDir.empty() ? DefaultContentFolder() : std::filesystem::path(options.contentDir);
    GameContent content;
    try {
        content = LoadGameContent(contentDir);
        // The client template reads the character kit when the scene is built; check it now so a bad
        // file stops the start like the others.
        if (std::filesystem::exists(contentDir / "characters.json")) LoadCharacterKitConfig(contentDir / "characters.json");
        CheckSeatTotal(content.upgrades, EvacuationSlots::BASE_ACTIVE_SLOTS_COUNT, content.scene.seatViews,
                       (contentDir / "upgrades.json").string());
    } catch (const ContentError& e) {
        std::fprintf(stderr, "tollvane: bad content: %s\n", e.what());
        return 2;
    }

    uint64_t seed = options.seed >= 0
                        ? static_cast<uint64_t>(options.seed)
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    std::string error;
    if (!Services::Start(dataDir, SplitOverrides(options.serviceOverrides), error)) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        return 2;
    }

    PlayerPrefs::Open(dataDir / "prefs.db");
    if (!options.ledger.empty()) {
        std::error_code same;
        if (std::filesystem::equivalent(options.ledger, dataDir / "prefs.db", same)) {
            std::fprintf(stderr,
                         "tollvane: --ledger %s is the preference store itself; choose another file\n",
                         options.ledger.c_str());
            PlayerPrefs::Close();
            return 2;
        }
        if (!Ledger::Open(options.ledger, error)) {
            std::fprintf(stderr, "tollvane: %s\n", error.c_str());
            PlayerPrefs::Close();
            return 2;
        }
        LedgerStart(content.upgrades);
    }
    // Whatever the game wrote without saving lands when it is paused or closed.
    Application::ListenerId saveOnPause = Application::AddPauseListener([](bool paused) {
        if (paused) PlayerPrefs::Save();
    });
    Application::ListenerId saveOnQuit = Application::AddQuitListener([] { PlayerPrefs::Save(); });

    std::string backendName = options.headless ? "null" : (options.offscreen ? "offscreen" : "sdl");
    std::unique_ptr<Backend> backend = BackendRegistry::Create(backendName, error);
    if (!backend) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        return 2;
    }
    if (!backend->Open(options.app.backend, error)) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        return 1;
    }
    Services::SetInteractive(backend->HasWindow() && !options.autoplay);

    int exitCode = 0;
    {
        World world;
        SceneOptions sceneOptions;
        sceneOptions.autoplay = options.autoplay || options.headless;
        sceneOptions.screenshotDir = options.screenshotDir;
        BuildGameScene(world, content, sceneOptions);
        // What the stand-in services show (ads, their consent dialog, the store's rating dialog),
        // drawn in every run: headless they close themselves, in a window the player closes them.
        StandInScreens::Create(world);
        DayReport report(std::cout);
        LedgerDays ledgerDays;
        GameLoopOptions loopOptions;
        loopOptions.maxFrames = options.app.frames;
        loopOptions.afterFrame = options.afterFrame;
        int days = options.days;
        loopOptions.stopWhen = [&report, days] { return days > 0 && report.DaysReported() >= days; };
        GameLoop loop(world, *backend, loopOptions);
        loop.Run();
    }
    backend->Close();
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    Ledger::Close();
    Application::RemoveListener(saveOnPause);
    Application::RemoveListener(saveOnQuit);
    return exitCode;
}
