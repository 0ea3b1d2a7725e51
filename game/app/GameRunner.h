#pragma once
// Runs the game as the executable's options say: content, store, services, scene, backend, loop.
#include <functional>
#include <string>

#include "engine/app/AppOptions.h"
#include "engine/app/GameLoop.h"
#include "game/bot/BotSettings.h"
#include "game/scene/GameScene.h"

struct RunOptions {
    engine::AppOptions app;
    bool headless = false;
    bool offscreen = false;
    bool autoplay = false;
    int days = 0;        // stop after this many finished days (0: play on)
    long long seed = -1; // -1: from the clock
    std::string contentDir;
    std::string serviceOverrides; // "k=v,k=v"
    bool listNotifications = false;
    std::string screenshotDir;
    bool quiet = false;
    std::string ledger; // file that records money, upgrade and day changes for crash checks
    BotSettings bot;    // the game's own player, when it plays (its profile: --bot)
    // Prints on stderr when the first frame has been shown, on the monotonic clock (start-up timing).
    bool reportFirstFrame = false;
    // Watches every frame of the run (benchmarks): see GameLoopOptions::afterFrame.
    std::function<void(const engine::World& world, double stepSeconds)> afterFrame;
};

// What a run adds to the game scene.
struct PlayOptions {
    // The game's own player drives the controls (headless runs and --autoplay).
    bool autoplay = false;
    BotSettings bot;
    // Where the screenshot director saves the main screens; empty: no screenshots.
    std::string screenshotDir;
};

// Loads the content folder and checks it as a start does (the character kit, the seat total);
// throws engine::ContentError naming the file and the fault.
GameContent LoadCheckedContent(const std::filesystem::path& folder);

// Builds the game scene into `world` (as a scene load) and adds what `options` ask for on top of it:
// the game's own player (game/bot) and the screenshot director.
SceneParts BuildGame(engine::World& world, const GameContent& content, const PlayOptions& options);

// Exit code: 0 done; 1 a failure at run time (no display, a data folder or store that cannot be used);
// 2 bad content, settings or options; 3 the data folder is in use by another game; 4 the run ended
// with progress that could not be saved (the line before says what was lost).
int RunGame(const RunOptions& options);

// Ends the run after this frame and starts a new one in the same process (after "reset progress").
void RequestRestart();
