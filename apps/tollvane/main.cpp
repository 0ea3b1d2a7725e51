// The game executable: parses the options, loads and checks the content, opens the player's store,
// starts the services, builds the scene and runs it on the chosen backend.
#include <cstdio>
#include <string>

#include "engine/app/AppOptions.h"
#include "engine/app/CommandLine.h"
#include "game/app/GameRunner.h"
#include "game/balance/BalanceCommand.h"

namespace {

// Each option name is a plain string that main repeats when it reads the value back, so a rename
// has to be made in both places; the compiler cannot catch a mismatch.
void Declare(engine::CommandLine& cl) {
    cl.AddFlag("version", "print the version and exit");
    cl.AddFlag("headless", "run without a window or GPU (the null backend)");
    cl.AddFlag("offscreen", "render without a display (SDL's offscreen video driver)");
    cl.AddFlag("autoplay", "a bot plays through the controls, the way a person would");
    cl.AddInteger("days", "N", "stop after N finished days and print one line per day (0: play on)", 0, 0, 100000);
    // The bounds take in every unsigned 32-bit value, 0 to 4294967295, plus -1, so the default
    // stays distinct from a given seed of 0.
    cl.AddInteger("seed", "S", "seed the game's random generator (exact, repeatable runs)", -1, -1, 4294967295LL);
    cl.AddText("content", "DIR", "folder of the content files (default: the build's content folder)");
    cl.AddText("service", "K=V[,K=V...]", "override service stand-in settings, e.g. ads.fillRate=0.5");
    cl.AddFlag("notifications", "list the pending reminder notifications with their fire times and exit");
    cl.AddText("screenshots", "DIR", "save a PNG of each main screen the first time it shows");
    cl.AddFlag("quiet", "print warnings and errors only");
    cl.AddFlag("report-first-frame",
               "print on stderr when the first frame has been shown (milliseconds on the monotonic clock)");
    cl.AddText("ledger", "FILE",
               "append a line per change of money, upgrades and day to FILE (crash checks)");
    cl.AddText("bot", "K=V[,K=V...]",
               "the bot player's profile: miss.face, miss.xray, miss.thermometer, miss.lungs (chance 0 to 1), "
               "ads, saves (0 or 1), seed");
    // The engine's own options join the same parser, so one Parse and one help text cover both
    // sets.
    engine::AppOptions::Declare(cl);
}

} // namespace

int main(int argc, char** argv) {
    // Handled before the parser exists, since the subcommand has its own options. Shifting by one
    // makes "balance" its argv[0]: `tollvane balance --help` arrives as argc 2. The argc test
    // comes first because argv[1] is null when no argument is given.
    if (argc > 1 && std::string(argv[1]) == "balance") return RunBalance(argc - 1, argv + 1);
    engine::CommandLine cl("tollvane",
                           "A first-person checkpoint game: examine the queue, pass the healthy, stop the infected.\n"
                           "`tollvane balance --help`: many bot players over the content, and a report for designers.");
    Declare(cl);
    if (!cl.Parse(argc, argv)) {
        std::fprintf(stderr, "tollvane: %s\n", cl.Error().c_str());
        return 2;
    }
    // Help is tested before the version, so giving both prints only the help.
    if (cl.HelpRequested()) {
        std::fputs(cl.HelpText().c_str(), stdout);
        return 0;
    }
    if (cl.GetFlag("version")) {
        std::printf("tollvane %s\n", TOLLVANE_VERSION);
        return 0;
    }
    RunOptions options;
    options.app = engine::AppOptions::Read(cl);
    options.headless = cl.GetFlag("headless");
    options.offscreen = cl.GetFlag("offscreen");
    options.autoplay = cl.GetFlag("autoplay");
    // The cast loses nothing, as the declared maximum is 100000.
    options.days = static_cast<int>(cl.GetInteger("days"));
    options.seed = cl.GetInteger("seed");
    options.contentDir = cl.GetText("content");
    options.serviceOverrides = cl.GetText("service");
    options.listNotifications = cl.GetFlag("notifications");
    options.screenshotDir = cl.GetText("screenshots");
    options.quiet = cl.GetFlag("quiet");
    options.reportFirstFrame = cl.GetFlag("report-first-frame");
    options.ledger = cl.GetText("ledger");
    std::string error;
    // The profile is applied whether or not --autoplay is given, so a malformed one ends the
    // program with code 2 either way.
    if (!options.bot.ApplyProfile(cl.GetText("bot"), error)) {
        std::fprintf(stderr, "tollvane: --bot: %s\n", error.c_str());
        return 2;
    }
    // Each flag is valid alone, so the pair is checked here, after the help and version exits.
    if (options.headless && options.offscreen) {
        std::fprintf(stderr, "tollvane: --headless and --offscreen exclude each other; see --help\n");
        return 2;
    }
    return RunGame(options);
}
