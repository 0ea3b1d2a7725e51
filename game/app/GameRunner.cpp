#include "game/app/GameRunner.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/app/BackendRegistry.h"
#include "engine/app/DataFolderLock.h"
#include "engine/app/GameLoop.h"
#include "engine/app/MainLoop.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SaveWatch.h"
#include "engine/render/Display.h"
#include "engine/render/RenderBackend.h"
#include "engine/services/NotificationsStandIn.h"
#include "engine/services/Services.h"
#include "engine/services/StandInScreens.h"
#include "game/app/DayReport.h"
#include "game/app/GameContent.h"
#include "game/app/ScreenshotDirector.h"
#include "game/bot/AutoPlayer.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GameProgress.h"
#include "game/core/GlobalEventManager.h"
#include "game/core/Ledger.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/scene/ClientTemplate.h"
#include "game/scene/GameScene.h"
#include "game/app/ProgressReset.h"
#include "game/ui/FirstDayGuide.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsWindow.h"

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

// One run of the game, in three steps: Start (content, store, services, backend, scene), one Frame
// at a time, Stop. The native loop and the browser's animation frames both drive it.
class GameSession {
public:
    // Null, with the exit code in `exitCode`, when the run cannot start (or is already done, as
    // for --notifications).
    static std::unique_ptr<GameSession> Start(const RunOptions& options, int& exitCode);
    ~GameSession() { Stop(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // One iteration of the loop; false once the run is over.
    bool Frame() {
        const bool running = loop->Tick();
        if (reportFirstFrame) {
            reportFirstFrame = false;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "tollvane: first frame shown at %.3f ms on the monotonic clock\n",
                         std::chrono::duration<double, std::milli>(now).count());
        }
        return running;
    }
    // Closes the scene, the backend and the store; the exit code.
    int Stop();

private:
    GameSession() = default;

    std::unique_ptr<Backend> backend;
    std::unique_ptr<World> world;
    std::unique_ptr<DayReport> report;
    std::unique_ptr<LedgerDays> ledgerDays;
    std::unique_ptr<GameLoop> loop;
    std::unique_ptr<DataFolderLock> folderLock; // held until the store is closed
    std::filesystem::path storeFile;
    Application::ListenerId saveOnPause = 0;
    Application::ListenerId saveOnQuit = 0;
    bool stopped = false;
    bool reportFirstFrame = false;
};

std::unique_ptr<GameSession> GameSession::Start(const RunOptions& options, int& exitCode) {
    exitCode = 0;
    if (options.quiet) Log::SetMinimumLevel(LogLevel::Warning);
    options.app.Apply();
    std::string error;
    if (!Application::EnsurePersistentDataPath(error)) {
        std::fprintf(stderr, "tollvane: %s; choose another with --data-dir\n", error.c_str());
        exitCode = 1;
        return nullptr;
    }
    std::filesystem::path dataDir = Application::PersistentDataPath();

    if (options.listNotifications) {
        exitCode = NotificationsStandIn::PrintPending(dataDir, std::cout) ? 0 : 1;
        return nullptr;
    }

    // One game per data folder: two would overwrite each other's progress.
    auto folderLock = std::make_unique<DataFolderLock>();
    std::string holder;
    switch (folderLock->Acquire(dataDir, holder, error)) {
    case DataFolderLock::Result::Locked:
        break;
    case DataFolderLock::Result::InUse:
        std::fprintf(stderr,
                     "tollvane: the data folder %s is in use by another game%s; quit that one first, or give "
                     "this one another --data-dir\n",
                     dataDir.c_str(), holder.empty() ? "" : (" (process " + holder + ")").c_str());
        exitCode = 3;
        return nullptr;
    case DataFolderLock::Result::Unavailable:
        // A folder we cannot write to: no game can save there, so none can overwrite another.
        Log::Info("the data folder is not locked (" + error + ")");
        break;
    }

    std::filesystem::path contentDir = options.contentDir.empty() ? DefaultContentFolder() : std::filesystem::path(options.contentDir);
    GameContent content;
    try {
        content = LoadCheckedContent(contentDir);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "tollvane: bad content: %s\n", e.what());
        exitCode = 2;
        return nullptr;
    }

    uint64_t seed = options.seed >= 0
                        ? static_cast<uint64_t>(options.seed)
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Random::InitState(seed);

    if (!Services::Start(dataDir, SplitOverrides(options.serviceOverrides), error)) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        exitCode = 2;
        return nullptr;
    }

    const std::filesystem::path storeFile = dataDir / "prefs.db";
    if (!PlayerPrefs::Open(storeFile, &error)) {
        // Never a new game over progress that may be there: stop and leave it as it is.
        std::fprintf(stderr, "tollvane: %s; it was left as it is\n", error.c_str());
        exitCode = 1;
        return nullptr;
    }
    if (!options.ledger.empty()) {
        std::error_code same;
        if (std::filesystem::equivalent(options.ledger, dataDir / "prefs.db", same)) {
            std::fprintf(stderr,
                         "tollvane: --ledger %s is the preference store itself; choose another file\n",
                         options.ledger.c_str());
            PlayerPrefs::Close();
            exitCode = 2;
            return nullptr;
        }
        if (!Ledger::Open(options.ledger, error)) {
            std::fprintf(stderr, "tollvane: %s\n", error.c_str());
            PlayerPrefs::Close();
            exitCode = 2;
            return nullptr;
        }
        LedgerStart(content.upgrades);
    }
    std::unique_ptr<GameSession> s(new GameSession);
    s->folderLock = std::move(folderLock);
    s->storeFile = storeFile;
    // Whatever the game wrote without saving lands when it is paused or closed.
    s->saveOnPause = Application::AddPauseListener([](bool paused) {
        if (paused) PlayerPrefs::Save();
    });
    s->saveOnQuit = Application::AddQuitListener([] { PlayerPrefs::Save(); });

    std::string backendName = options.headless ? "null" : (options.offscreen ? "offscreen" : "sdl");
    BackendOptions backendOptions = options.app.backend;
    backendOptions.shaderFolder = (contentDir / "shaders").string(); // every content file from one folder
    s->backend = BackendRegistry::Create(backendName, error);
    if (!s->backend) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        exitCode = 2;
        return nullptr;
    }
    if (!Display::Open(*s->backend, backendOptions, error)) {
        std::fprintf(stderr, "tollvane: %s\n", error.c_str());
        s->backend.reset();
        exitCode = 1;
        return nullptr;
    }
    // A renderer builds the game's shaders now: a broken one stops the start like any bad content.
    if (!RenderBackend::Active().CheckShaders(GAME_SHADERS, error)) {
        std::fprintf(stderr, "tollvane: bad content: %s\n", error.c_str());
        exitCode = 2;
        return nullptr;
    }
    Services::SetInteractive(s->backend->HasWindow() && !options.autoplay);

    s->world = std::make_unique<World>();
    PlayOptions play;
    play.autoplay = options.autoplay || options.headless;
    play.bot = options.bot;
    play.screenshotDir = options.screenshotDir;
    BuildGame(*s->world, content, play);
    // What the stand-in services show (ads, their consent dialog, the store's rating dialog),
    // drawn in every run: headless they close themselves, in a window the player closes them.
    // They speak the player's language, as an SDK's sheets speak the device's.
    StandInScreens* serviceScreens = StandInScreens::Create(*s->world);
    serviceScreens->SetTexts([](const std::string& key) { return LocalizationManager::GetLocalization(key); });
    LocalizationManager::LanguageChanged().AddListener(serviceScreens,
                                                       [serviceScreens] { serviceScreens->RewriteTexts(); });
    // Retries saves that fail and tells the player while progress is not being saved, clear of the
    // seat panel (top left), the money and the upgrades button (top right).
    SaveWatch::Create(*s->world)->SetTopRow(HUD_LEFT_WIDTH, HUD_RIGHT_WIDTH, HUD_DEPTH);
    s->report = std::make_unique<DayReport>(std::cout);
    s->ledgerDays = std::make_unique<LedgerDays>();
    GameLoopOptions loopOptions;
    loopOptions.maxFrames = options.app.frames;
    loopOptions.afterFrame = options.afterFrame;
    int days = options.days;
    DayReport* report = s->report.get();
    loopOptions.stopWhen = [report, days] { return days > 0 && report->DaysReported() >= days; };
    s->loop = std::make_unique<GameLoop>(*s->world, *s->backend, loopOptions);
    s->reportFirstFrame = options.reportFirstFrame;
    return s;
}

int GameSession::Stop() {
    if (stopped) return 0;
    stopped = true;
    // The scene goes before the backend that draws it, as the nested scopes of a plain loop would.
    loop.reset();
    ledgerDays.reset();
    report.reset();
    world.reset();
    if (backend) backend->Close();
    backend.reset();
    int exitCode = 0;
    if (!PlayerPrefs::Save()) {
        std::fprintf(stderr, "%s\n", UnsavedReport(storeFile).c_str());
        exitCode = 4;
    }
    PlayerPrefs::Close();
    Ledger::Close();
    folderLock.reset();
    Application::RemoveListener(saveOnPause);
    Application::RemoveListener(saveOnQuit);
    return exitCode;
}

namespace {
// Set by "reset progress": the run ends and a new one starts on the reset store.
bool gRestartRequested = false;
StaticReset gRestartReset([] { gRestartRequested = false; });
} // namespace

void RequestRestart() {
    gRestartRequested = true;
    Application::Quit();
}

GameContent LoadCheckedContent(const std::filesystem::path& contentDir) {
    GameContent content = LoadGameContent(contentDir);
    // The client template reads the character kit when the scene is built; check it now so a bad
    // file stops the start like the others.
    if (std::filesystem::exists(contentDir / "characters.json")) LoadCharacterKitConfig(contentDir / "characters.json");
    CheckSeatTotal(content.upgrades, EvacuationSlots::BASE_ACTIVE_SLOTS_COUNT, content.scene.seatViews,
                   (contentDir / "upgrades.json").string());
    return content;
}

SceneParts BuildGame(World& world, const GameContent& content, const PlayOptions& options) {
    SceneParts parts = BuildGameScene(world, content);
    // The bot knows the booth: it plays without the first-day guide, which stays unseen for a person
    // who plays this data folder later.
    // (The screenshots show it, following the bot's steps.)
    if (FirstDayGuide* guide = parts.guide.Get()) guide->enabled = !options.autoplay || !options.screenshotDir.empty();
    if (PauseMenu* pause = parts.pauseMenu.Get()) {
        // The bot plays on where a person would look away.
        pause->pauseOnFocusLoss = !options.autoplay;
        if (SettingsWindow* settings = pause->settingsWindow.Get())
            settings->onResetProgress = [] {
                ProgressReset::Run();
                RequestRestart();
            };
    }
    if (!options.screenshotDir.empty()) {
        auto* director = world.CreateGameObject("ScreenshotDirector")->AddComponent<ScreenshotDirector>();
        director->parts = parts;
        director->folder = options.screenshotDir;
    }
    if (options.autoplay) {
        AutoPlayer* bot = world.CreateGameObject("AutoPlayer")->AddComponent<AutoPlayer>();
        static_cast<BotSettings&>(*bot) = options.bot;
        bot->parts = parts;
    }
    return parts;
}

int RunGame(const RunOptions& options) {
    int exitCode = 0;
    // A signal to quit is a quit: what quitting saves is saved, the play session recorded.
    Application::CatchQuitSignals();
    std::unique_ptr<GameSession> session = GameSession::Start(options, exitCode);
    if (!session) {
        Application::ReleaseQuitSignals();
        return exitCode;
    }
    // Natively this returns after the last frame; in a browser page at once, the page then owning
    // the session until its last frame.
    auto current = std::make_shared<std::unique_ptr<GameSession>>(std::move(session));
    auto finalCode = std::make_shared<int>(0);
    MainLoop::Run(
        [current, finalCode, options] {
            if ((*current)->Frame()) return true;
            if (!gRestartRequested) return false;
            // A restart after "reset progress": this run ends as a quit does (what it saves is saved,
            // its play session recorded), the process comes back as new, and the next run starts on
            // the reset store.
            *finalCode = (*current)->Stop();
            current->reset();
            StaticRegistry::ResetAll();
            Application::CatchQuitSignals();
            Log::Info("starting again after a progress reset");
            *current = GameSession::Start(options, *finalCode);
            return *current != nullptr;
        },
        [current, finalCode] {
            if (*current) *finalCode = (*current)->Stop();
            current->reset();
            Application::ReleaseQuitSignals();
        });
    return *finalCode;
}
