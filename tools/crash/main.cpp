// crash_harness: kills headless runs of the game at random moments, restarts them on the same data
// folder and checks the store after every crash. Exit 0 when nothing was found, 1 on a violation,
// 2 when it could not run.
#include <cstdio>
#include <iostream>

#include "engine/app/CommandLine.h"
#include "tools/crash/CrashHarness.h"

#ifndef CRASH_DEFAULT_GAME
// The guard lets the build supply another default path; --game overrides either one at run time.
#define CRASH_DEFAULT_GAME "tollvane"
#endif

// Declares the options, parses them, copies them into HarnessOptions and hands over to RunHarness.
// Errors go to stderr while progress and the summary go to stdout, so the report can be redirected
// on its own.
int main(int argc, char** argv) {
    engine::CommandLine cl("crash_harness",
                           "Kills headless runs of the game with SIGKILL at seeded random moments, restarts\n"
                           "them on the same data folder and checks the store against the game's ledger.");
    cl.AddText("game", "PATH", "the game executable", CRASH_DEFAULT_GAME);
    cl.AddText("content", "DIR", "the game's content folder (default: the game's own)");
    cl.AddText("dir", "DIR", "working folder for the players' data folders", "crash-run");
    // The two numbers after the default are the allowed bounds: 200 kills unless told otherwise,
    // from 1 to 100000.
    cl.AddInteger("kills", "N", "how many runs to kill", 200, 1, 100000);
    cl.AddInteger("seed", "S", "seed of the kill moments and of the runs", 1, 0, 1000000000);
    cl.AddInteger("max-delay", "MS", "latest moment of a kill anywhere in a run, in milliseconds", 400, 1,
                  60000);
    cl.AddInteger("player-days", "N", "start a fresh player after day N (0: one folder throughout)", 40, 0,
                  1000000);
    cl.AddFlag("verbose", "print a line per kill");
    cl.AddText("faults", "LIST",
               "mix faults into the runs: second-game, signal, disk-full, read-only (comma-separated) or all; "
               "disk-full and read-only need root or user namespaces");
    if (!cl.Parse(argc, argv)) {
        std::fprintf(stderr, "crash_harness: %s\n", cl.Error().c_str());
        return 2;
    }
    // Answered before any option is used, so asking for help starts no game and exits with 0.
    if (cl.HelpRequested()) {
        std::fputs(cl.HelpText().c_str(), stdout);
        return 0;
    }
    crash::HarnessOptions o;
    o.game = cl.GetText("game");
    o.content = cl.GetText("content");
    o.dir = cl.GetText("dir");
    // The int casts here lose nothing within the declared bounds, the largest of which is 1000000
    // for player-days. A wider bound must still fit an int.
    o.kills = static_cast<int>(cl.GetInteger("kills"));
    // The declared minimum of 0 matters for this cast: a negative seed would wrap to a huge
    // unsigned number.
    o.seed = static_cast<unsigned long long>(cl.GetInteger("seed"));
    o.maxDelayMs = static_cast<int>(cl.GetInteger("max-delay"));
    o.playerDays = static_cast<int>(cl.GetInteger("player-days"));
    o.verbose = cl.GetFlag("verbose");
    std::string error;
    // The fault list is turned into settings on `o`, so this must come before the run. A bad list
    // ends with 2, like a bad command line.
    if (!crash::ParseFaults(cl.GetText("faults"), o, error)) {
        std::fprintf(stderr, "crash_harness: --faults: %s\n", error.c_str());
        return 2;
    }

    crash::HarnessSummary summary;
    // A false result means the harness itself could not do its work, and no summary is printed.
    // Violations found in the game do not come this way; they are collected in `summary`.
    if (!crash::RunHarness(o, std::cout, summary, error)) {
        std::fprintf(stderr, "crash_harness: %s\n", error.c_str());
        return 2;
    }
    crash::PrintSummary(o, summary, std::cout);
    // Decided after the summary is printed, so a run that ends with 1 has still shown its report.
    return summary.violations.empty() ? 0 : 1;
}
