#pragma once
// Kills headless runs of the game at random moments and checks its store after every crash against
// the run's ledger: the store opens and is whole, every upgrade stored as bought was paid for exactly
// once, no money that was paid is missing, and the day counter never goes backwards. Faults can be
// mixed in: a second game started on a folder in use, a quit signal instead of the kill, a disk that
// fills up, a folder that is read-only when a run starts.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace crash {

struct HarnessOptions {
    std::filesystem::path game;    // the tollvane executable
    std::filesystem::path content; // passed on as --content when set
    std::filesystem::path dir;     // players' data folders go below it
    int kills = 200;
    unsigned long long seed = 1;
    int maxDelayMs = 400; // a spread kill comes 0..this long after the start
    // A fresh player (a new data folder) once the stored day passes this, so purchases keep coming
    // after everything is bought; 0 keeps one folder for the whole run.
    int playerDays = 40;
    bool verbose = false; // a line per kill
    // Faults mixed into the runs; each run draws one of those asked for at FAULT_PERCENT.
    bool secondGame = false; // a second game on the same folder, which must say so and stop (exit 3)
    bool signals = false;    // SIGTERM, SIGINT or SIGHUP instead of the kill: the game must quit and save
    bool diskFull = false;   // the data folders' file system fills up, and is freed again later
    bool readOnly = false;   // it is read-only when a run starts, and may turn writable while it runs
    uint64_t fileSystemBytes = 32ull << 20; // the private file system the last two need
};

// Share of runs that get one of the faults asked for.
constexpr int FAULT_PERCENT = 40;

// "second-game,signal,disk-full,read-only" (any of them) or "all"; false with `error` on another name.
bool ParseFaults(const std::string& text, HarnessOptions& options, std::string& error);

struct HarnessSummary {
    int kills = 0;
    int killsEarly = 0;       // aimed at the first frames
    int killsSpread = 0;      // anywhere in the run
    int killsAtEvent = 0;     // right after a payment's or a purchase's intent line
    int killsBeforeStart = 0; // the run died before it had read the store
    int players = 0;
    int daysPlayed = 0;
    int runs = 0;
    int payments = 0;
    int purchases = 0;
    int unlocks = 0;
    int cutCommitted = 0;
    int cutNotCommitted = 0;
    int paidAfterRestart = 0;
    int secondGames = 0;       // second games started on a folder in use (each must be refused)
    int signalQuits = 0;       // runs ended by a quit signal
    int signalQuitsUnsaved = 0; // ... that said, as they should, that their progress could not be saved
    int disksFilled = 0;
    int disksFreedWhileRunning = 0;
    int startsOnFullDisk = 0;
    int readOnlyStarts = 0;
    int madeWritableWhileRunning = 0;
    int unsaved = 0;     // changes whose first save failed
    int landedLater = 0; // ... that a later save landed while the game ran
    std::vector<std::string> violations; // each prefixed with its kill
    double seconds = 0;
};

// Runs the whole harness, writing progress and the summary to `out`. False when it could not run at
// all (`error` says why); otherwise true, with the findings in `summary`.
bool RunHarness(const HarnessOptions& options, std::ostream& out, HarnessSummary& summary,
                std::string& error);

// The summary as printed at the end.
void PrintSummary(const HarnessOptions& options, const HarnessSummary& summary, std::ostream& out);

} // namespace crash
