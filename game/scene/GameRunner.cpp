#include "game/scene/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/app/BackendRegistry.h"
#include "engine/app/DataFolderLock.h"
#include "engine/app/GameLoop.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SaveWatch.h"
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

// The one line a run ends with when its last save failed: what is lost, what the store still holds.
std::string UnsavedReport(const std::filesystem::path& store) {
    const std::string day = GameProgress::DAY_KEY, money = UpgradesSystem::MoneyManager::MONEY_KEY;
    size_t others = 0;
    for (const std::string& key : PlayerPrefs::UnsavedKeys())
        if (key != day && key != money) ++others;
    auto state = [](int d, int m) { return "day " + std::to_string(d) + " with $" + std::to_string(m); };
    const int dayNow = PlayerPrefs::GetInt(day, 1), moneyNow = PlayerPrefs::GetInt(money, 0);
    const int dayStored = PlayerPrefs::SavedInt(day, 1), moneyStored = PlayerPrefs::SavedInt(money, 0);
    std::string text = "tollvane: progress not saved to " + store.string() + " (" + PlayerPrefs::SaveProblem() + "): ";
    const std::string values = std::to_string(others) + (others == 1 ? " value" : " values");
    if (dayNow != dayStored || moneyNow != moneyStored)
        text += "the game ended on " + state(dayNow, moneyNow) + ", the store still holds " +
                state(dayStored, moneyStored) + (others ? " (and " + values + " more are lost)" : "");
    else
        text += values + " lost (day and money were saved)";
    return text;
}

} // namespace

int RunGame(const RunOptions& options) {
    if (options.quiet) Log::SetMinimumLevel(LogLevel::Warning);
    // A signal to quit is a quit: what quitting saves is saved, the play session recorded.
    Application::CatchQuitSignals();
    struct ReleaseSignals {
        ~ReleaseSignals() { Application::ReleaseQuitSignals(); }
    } releaseSignals;

    options.app.Apply();
    std::string error;
    if (!Application::EnsurePersistentDataPath(error)) {
        std::fprintf(stderr, "tollvane: %s; choose another with --data-dir\n", error.c_str());
        return 1;
    }
    std::filesystem::path dataDir = Application::PersistentDataPath();

    if (options.listNotifications) {
        if (!NotificationsStandIn::PrintPending(dataDir, std::cout)) return 1;
        return 0;
    }

    // One game per data folder: two would overwrite each other's progress.
    DataFolderLock folderLock;
    std::string holder;
    switch (folderLock.Acquire(dataDir, holder, error)) {
    case DataFolderLock::Result::Locked:
        break;
    case DataFolderLock::Result::InUse:
        std::fprintf(stderr,
                     "tollvane: the data folder %s is in use by another game%s; quit that one first, or give "
                     "this one another --data-dir\n",
                     dataDir.c_str(), holder.empty() ? "" : (" (process " + holder + ")").c_str());
        return 3;
    case DataFolderLock::Result::Unavailable:
        // A folder we cannot write to: no game can save there, so none can overwrite another.
        Log::Info("the data folder is not locked (" + error + ")");
        break;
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

    if (!Services::Start(dataDir, SplitOverrides(options.serviceOverrides), error)) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        return 2;
    }

    const std::filesystem::path storeFile = dataDir / "prefs.db";
    if (!PlayerPrefs::Open(storeFile, &error)) {
        // Never a new game over progress that may be there: stop and leave it as it is.
        std::fprintf(stderr, "tollvane: %s; it was left as it is\n", error.c_str());
        return 1;
    }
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
    auto closeAll = [&] {
        PlayerPrefs::Close();
        Ledger::Close();
        Application::RemoveListener(saveOnPause);
        Application::RemoveListener(saveOnQuit);
    };

    std::string backendName = options.headless ? "null" : (options.offscreen ? "offscreen" : "sdl");
    std::unique_ptr<Backend> backend = BackendRegistry::Create(backendName, error);
    if (!backend) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        closeAll();
        return 2;
    }
    if (!backend->Open(options.app.backend, error)) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        closeAll();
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
        // Retries saves that fail and tells the player while progress is not being saved, clear of the
        // seat panel (top left), the money and the upgrades button (top right).
        SaveWatch::Create(world)->SetTopRow(HUD_LEFT_WIDTH, HUD_RIGHT_WIDTH, HUD_DEPTH);
        DayReport report(std::cout);
        LedgerDays ledgerDays;
        GameLoopOptions loopOptions;
        loopOptions.maxFrames = options.app.frames;
        int days = options.days;
        loopOptions.stopWhen = [&report, days] { return days > 0 && report.DaysReported() >= days; };
        GameLoop loop(world, *backend, loopOptions);
        loop.Run();
    }
    backend->Close();
    if (!PlayerPrefs::Save()) {
        std::fprintf(stderr, "%s\n", UnsavedReport(storeFile).c_str());
        exitCode = 4;
    }
    closeAll();
    return exitCode;
}
