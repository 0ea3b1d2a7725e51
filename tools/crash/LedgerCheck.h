#pragma once
// Replays a game's ledger (--ledger) and holds it against what the store holds after each crash:
// every upgrade stored as bought was paid for exactly once, the stored money is the start money plus
// the payments minus the purchases, every finished day's results are paid or still stored as owed,
// and the day counter never goes backwards. A change whose intent
// line has no done line may have been committed or not; the store decides which, and must match one.
// A change whose commit failed ("phase=unsaved") waits in the game's memory with those after it, until
// a save lands them all: after a crash the store must hold the state after some first part of the
// waiting changes, in their order (none of them, or all, or the ones before a later good save).
#include <map>
#include <set>
#include <string>
#include <vector>

namespace crash {

// What a store holds that the ledger speaks of.
struct StoreState {
    bool exists = false; // no file yet reads as a new player's store
    int day = 1;
    int money = 0;
    std::set<std::string> bought; // names whose "Upgrade_<name>" is 1
    int owedDay = 0;              // a finished day whose results are stored as still to pay (0: none)
    bool hasSessions = false;     // a play session is recorded (weekday or weekend history)
};

// One ledger line: its kind ("pay", "buy", "unlock", "day", "start") and its key=value fields.
struct LedgerLine {
    std::string kind;
    std::map<std::string, std::string> fields;
    std::string text;

    // False for a line that is not "<kind> k=v k=v ...".
    static bool Parse(const std::string& text, LedgerLine& out);
    const std::string& Field(const std::string& key) const;
    bool Int(const std::string& key, long long& out) const;
};

struct CheckCounts {
    int runs = 0;            // start lines
    int payments = 0;        // payments that landed
    int purchases = 0;       // purchases that landed
    int unlocks = 0;         // upgrades granted without money
    int daysStored = 0;      // day lines
    int cutCommitted = 0;    // intents without done that the store shows committed
    int cutNotCommitted = 0; // ... and not committed
    int unsaved = 0;         // changes whose commit failed at first
    int landedLater = 0;     // ... that a later save landed (their done line came)
    // Finished days whose results a crash cut, paid by a later run.
    int paidAfterRestart = 0;
};

class LedgerCheck {
public:
    // Feeds lines appended since the last call (whole lines, without their newline).
    void Feed(const std::vector<std::string>& lines);
    // After a crash, before the next run: holds the replay against `store`. Resolves the changes left
    // between intent and done. Returns this check's violations (also added to Violations()).
    std::vector<std::string> CheckStore(const StoreState& store);
    // After a run that quit by itself (a signal) and said its progress was saved: nothing may still
    // wait between intent and done. Returns the violation, if any (also added to Violations()).
    std::vector<std::string> CheckCleanQuit();

    const std::vector<std::string>& Violations() const { return violations; }
    const CheckCounts& Counts() const { return counts; }
    // The last check left a change between intent and done (the crash cut it).
    bool LastCheckCutAChange() const { return lastCut; }
    // The run being fed has written its start line.
    bool SawStart() const { return sawStartThisRun; }
    // A new run begins: its lines follow.
    void BeginRun() { sawStartThisRun = false; }

private:
    // A change between intent and done; `unsaved` once its commit failed.
    struct Pending {
        LedgerLine line;
        bool unsaved = false;
    };
    void OnLine(const LedgerLine& line);
    void OnDay(const LedgerLine& line);
    void Apply(const LedgerLine& line);
    void ApplyDay(long long stored);
    bool Matches(const StoreState& store) const;
    // Money, as the game has it: after every change still waiting.
    int Projected() const;
    void Violation(const std::string& text);
    void Finished(int finishedDay);
    std::set<std::string> Owned() const;

    // The state the ledger says the store must hold.
    bool started = false;
    int money = 0;
    int day = 1;
    int lastStoreDay = 0;
    std::map<std::string, int> bought;   // paid purchases per upgrade
    std::map<std::string, int> unlocked; // grants per upgrade
    std::map<int, int> resultsPaid;      // results payments per finished day
    std::map<int, int> finishedInRun;    // finished days, with the run that finished each
    std::set<int> lostReported;
    std::vector<Pending> pending; // oldest first; all but the last are unsaved
    bool lastCut = false;
    bool sawStartThisRun = false;
    std::vector<std::string> violations;
    CheckCounts counts;
};

} // namespace crash
