/*
 * Ends a running game over and over at chosen moments and checks each time that its ledger and its
 * store still agree. RunHarness copies the game, then for every kill draws an aim and perhaps a
 * fault from a seeded generator, spawns the game on the current player's folders, polls it while
 * timed faults come and go, and ends it. LedgerWatch reads the ledger live to time the end, while
 * LedgerTail hands the finished lines to the player's LedgerCheck afterwards. A player's folders
 * and checker carry over from kill to kill, so a run starts from what the last one left.
 * Violations go into the summary; a false return means the harness itself could not go on.
 */
#include "tools/crash/CrashHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "tools/crash/FileSystemFaults.h"
#include "tools/crash/LedgerCheck.h"
#include "tools/crash/StoreSnapshot.h"

namespace fs = std::filesystem;

namespace crash {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int EARLY_MS = 60; // the game is up and in its first frames by about then
// How long a run aimed at an intent line waits for it; a run in which none comes is then given its
// end anyway.
constexpr int EVENT_TIMEOUT_MS = 1200;
constexpr int EVENT_JITTER_US = 1500; // about what an intent's sync and the store's commit take
constexpr auto POLL = std::chrono::microseconds(200);
constexpr int COPY_WAIT_SECONDS = 30;
// How long a game may take to quit after a quit signal, or to refuse as a second game: generous, for
// the sanitizer build on a loaded machine.
constexpr int QUIT_TIMEOUT_MS = 30000;
// The game's exit codes that the faults expect.
constexpr int EXIT_FOLDER_IN_USE = 3;
constexpr int EXIT_NOT_SAVED = 4;

// Early ends a run within its first EARLY_MS, Spread anywhere up to the longest delay of the
// options, AtEvent shortly after an intent line shows up in the ledger.
enum class Aim { Early, Spread, AtEvent };
// FAULT_NAMES in RunHarness is indexed by these values, so both must keep the same order.
enum class Fault { None, SecondGame, Signal, DiskFull, ReadOnly };

// Whole lines appended to the ledger since the last read. A last line still being written stays for
// the next read; if the run died in it, the game's next start cuts it off at the same offset.
class LedgerTail {
public:
    explicit LedgerTail(fs::path file) : path(std::move(file)) {}
    std::vector<std::string> Read() {
        std::vector<std::string> lines;
        std::ifstream in(path, std::ios::binary);
        // A ledger that is not there yet gives no lines and leaves the offset as it was.
        if (!in) return lines;
        in.seekg(static_cast<std::streamoff>(offset));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        for (size_t nl = chunk.find('\n'); nl != std::string::npos; nl = chunk.find('\n', start)) {
            lines.push_back(chunk.substr(start, nl - start));
            start = nl + 1;
        }
        // Moves past whole lines only: of "a\nbc" the line "a" is returned, the offset grows by 2,
        // and "bc" is read again next time.
        offset += start;
        return lines;
    }

private:
    fs::path path;
    size_t offset = 0;
};

// One played game, carried through many runs. The checker and the ledger offset must stay with the
// same folders, so all of them are replaced together when a new player starts.
struct Player {
    int number = 0;
    fs::path dir;  // its ledger and logs
    fs::path data; // its data folder (the same folder, unless the file-system faults need their own)
    LedgerCheck check;
    std::unique_ptr<LedgerTail> tail;
    // Stores moved aside that were already counted, so each one is reported for one kill only.
    int corruptSeen = 0;
};

// Starts the game and returns its pid, or -1 with `error` set when fork fails. A failing exec is
// not seen here: it shows up later as a child that ended with exit code 127.
pid_t Spawn(const HarnessOptions& o, const Player& p, unsigned long long runSeed, const fs::path& ledger,
            const fs::path& log, std::string& error) {
    std::vector<std::string> args = {o.game.string(),
                                     "--headless",
                                     "--quiet",
                                     "--seed",
                                     std::to_string(runSeed),
                                     "--data-dir",
                                     p.data.string(),
                                     "--ledger",
                                     ledger.string()};
    if (!o.content.empty()) {
        args.push_back("--content");
        args.push_back(o.content.string());
    }
    // The pointers aim into the strings of `args`, which therefore must not change or go away
    // before execv; the closing null marks the end of the list. All of it is built before the
    // fork, leaving the child little to do.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        return -1;
    }
    if (pid == 0) {
        // Opened for appending, so the log of a player gathers the output of all its runs, with
        // output and errors in one file.
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, STDIN_FILENO);
        execv(argv[0], argv.data());
        // _exit rather than exit: the child is a copy of the harness and must not run its exit
        // handlers or write out its buffered output a second time.
        _exit(127);
    }
    return pid;
}

std::string LogTail(const fs::path& file, size_t lines) {
    std::ifstream in(file);
    std::vector<std::string> all;
    std::string line;
    while (std::getline(in, line))
        all.push_back(line);
    std::string out;
    // The comparison guards the unsigned subtraction: with 10 lines and 4 wanted it starts at 6,
    // with 3 lines at 0.
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        out += "\n    " + all[i];
    return out;
}

int CountCorrupt(const fs::path& dir) {
    int n = 0;
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened counts as having no such files
    // instead of throwing.
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().rfind("prefs.db.corrupt", 0) == 0) ++n;
    return n;
}

// Reads what a run appends to its ledger, for the moments the harness aims at: the start line (the
// run holds its folder and has read its store) and the `count`-th intent line of `kind` ("" for any).
class LedgerWatch {
public:
    LedgerWatch(fs::path file, std::string kind_, int count_) : path(std::move(file)), kind(std::move(kind_)), count(count_) {
        std::error_code ec;
        // Starts at the present end of the file, so lines of earlier runs do not count. The watch
        // must therefore be made before the game is spawned.
        offset = fs::exists(path, ec) ? static_cast<size_t>(fs::file_size(path, ec)) : 0;
    }
    void Poll() {
        std::ifstream f(path, std::ios::binary);
        if (!f) return;
        f.seekg(static_cast<std::streamoff>(offset));
        std::string chunk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // Unlike LedgerTail, this moves past everything read and keeps the unfinished last line in
        // `partial`, where the next poll completes it.
        offset += chunk.size();
        partial += chunk;
        size_t nl;
        while ((nl = partial.find('\n')) != std::string::npos) {
            const std::string line = partial.substr(0, nl);
            partial.erase(0, nl + 1);
            if (line.rfind("start ", 0) == 0) started = true;
            const bool intent = line.find("phase=intent") != std::string::npos;
            // The count goes down only for intent lines of the right kind: with 2, the first
            // leaves 1 and the second reaches 0 and sets `seen`. Later ones go below zero and
            // change nothing.
            if (intent && (kind.empty() || line.rfind(kind + " ", 0) == 0) && --count == 0) seen = true;
        }
    }
    bool Started() const { return started; }
    bool Seen() const { return seen; }

private:
    fs::path path;
    std::string kind;
    int count;
    size_t offset = 0;
    std::string partial;
    bool started = false;
    bool seen = false;
};

long long MicrosSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t).count();
}

// Waits up to `timeoutMs` for `pid` to end; false (still running) on time-out.
bool WaitExit(pid_t pid, int& status, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // A waitpid error other than an interruption also counts as ended, since there is then no
        // child left to wait for; `status` keeps its old value in that case.
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// SIGKILL cannot be caught, so the game gets no chance to save or flush anything. Waiting
// afterwards fills `status` and makes sure the process is gone before its files are read.
void KillAndReap(pid_t pid, int& status) {
    ::kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Knows the three signals that the harness draws; anything else would be named SIGHUP.
const char* SignalName(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
}

// Runs use a copy: a rebuild of the game while the harness runs must not change or remove it. A
// build relinking it leaves it empty or unexecutable for a moment, so that is waited out.
bool CopyGame(const fs::path& game, const fs::path& copy, std::string& error) {
    std::error_code ec;
    // A game that is missing at the start fails at once; only one that is there but not ready is
    // waited for.
    if (!fs::exists(game, ec)) {
        error = "the game " + game.string() + " does not exist";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(COPY_WAIT_SECONDS);
    for (;;) {
        const bool ready = fs::is_regular_file(game, ec) && fs::file_size(game, ec) > 0 && !ec &&
                           access(game.c_str(), X_OK) == 0;
        if (ready) {
            // Size and time are noted before the copy and compared after it. If a build wrote to
            // the game in between, they differ and the copy is made again after the pause.
            const auto size = fs::file_size(game, ec);
            const auto stamp = fs::last_write_time(game, ec);
            fs::copy_file(game, copy, fs::copy_options::overwrite_existing, ec);
            if (!ec) fs::permissions(copy, fs::perms::owner_all, fs::perm_options::add, ec);
            // Unchanged meanwhile: the copy is whole.
            std::error_code later;
            if (!ec && fs::file_size(game, later) == size && fs::last_write_time(game, later) == stamp &&
                fs::file_size(copy, later) == size)
                return true;
        }
        // Tested after an attempt, so at least one copy is tried before giving up.
        if (Clock::now() >= deadline) {
            error = "the game " + game.string() + " is not an executable file";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

} // namespace

// Only switches faults on, never off. Names take effect as they are read, so with "signal,foo" the
// signals are already on when the call fails. An empty text changes nothing and succeeds, but an
// empty name between two commas is unknown.
bool ParseFaults(const std::string& text, HarnessOptions& o, std::string& error) {
    std::stringstream in(text);
    std::string name;
    while (std::getline(in, name, ',')) {
        if (name == "all") {
            o.secondGame = o.signals = o.diskFull = o.readOnly = true;
        } else if (name == "second-game") {
            o.secondGame = true;
        } else if (name == "signal") {
            o.signals = true;
        } else if (name == "disk-full") {
            o.diskFull = true;
        } else if (name == "read-only") {
            o.readOnly = true;
        } else {
            error = "unknown fault '" + name + "' (second-game, signal, disk-full, read-only or all)";
            return false;
        }
    }
    return true;
}

// Returns false with `error` set when the harness cannot do its work. Violations by the game do
// not count as that: they are listed in `s` and the result stays true, so a caller has to look at
// both.
bool RunHarness(const HarnessOptions& o, std::ostream& out, HarnessSummary& s, std::string& error) {
    s = HarnessSummary();
    std::error_code ec;
    fs::create_directories(o.dir, ec);
    if (ec) {
        error = "cannot create " + o.dir.string() + ": " + ec.message();
        return false;
    }
    HarnessOptions run = o;
    if (!CopyGame(o.game, o.dir / "game-under-test", error)) return false;
    run.game = o.dir / "game-under-test";
    // A kill's fault is drawn by its index in this list, so the same seed with other faults
    // switched on gives other runs.
    std::vector<Fault> faults;
    if (o.secondGame) faults.push_back(Fault::SecondGame);
    if (o.signals) faults.push_back(Fault::Signal);
    if (o.diskFull) faults.push_back(Fault::DiskFull);
    if (o.readOnly) faults.push_back(Fault::ReadOnly);
    FileSystemFaults fileSystem;
    const bool ownFileSystem = o.diskFull || o.readOnly;
    // Filling a disk or making it read-only must not touch the real one, so these two faults put
    // the players' data on a mounted file system of limited size.
    if (ownFileSystem && !fileSystem.Mount(o.dir / "data", o.fileSystemBytes, error)) {
        error = "the disk-full and read-only faults need a file system of their own: " + error;
        return false;
    }
    const auto began = Clock::now();
    // All choices come from this one generator, so the same seed and options draw the same aims,
    // delays and faults. What the game has done by a given moment still depends on the machine.
    std::mt19937_64 random(o.seed);
    auto uniform = [&random](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(random);
    };

    std::unique_ptr<Player> player;
    // The data folders on the private file system go when the harness ends: keep a copy by the logs.
    auto keepData = [&] {
        if (!player || player->data == player->dir) return;
        std::string e;
        // Without this the removal at the end would fail on a file system that is still read-only.
        fileSystem.MakeWritable(e);
        std::error_code c;
        fs::remove_all(player->dir / "data", c);
        fs::copy(player->data, player->dir / "data", fs::copy_options::recursive, c);
        // Gives the space back to the private file system for the next player.
        fs::remove_all(player->data, c);
    };
    auto newPlayer = [&]() -> bool {
        // Has to come first, while `player` still points to the one being left.
        keepData();
        auto p = std::make_unique<Player>();
        p->number = player ? player->number + 1 : 1;
        p->dir = o.dir / ("player-" + std::to_string(p->number));
        p->data = ownFileSystem ? fileSystem.Root() / ("player-" + std::to_string(p->number)) : p->dir;
        std::error_code e;
        // Clears what an earlier harness run left under the same number; the checker starts from
        // nothing and so must the folder.
        fs::remove_all(p->dir, e);
        fs::create_directories(p->dir, e);
        if (!e && p->data != p->dir) {
            // A full disk has no room for a new folder, so it is freed for a moment and filled
            // again: a new player can start on a full disk too.
            const bool wasFull = fileSystem.Full();
            fileSystem.Free(); // room for the folder itself
            fs::create_directories(p->data, e);
            std::string fillError;
            if (wasFull) fileSystem.Fill(fillError);
        }
        if (e) {
            error = "cannot create " + p->dir.string() + ": " + e.message();
            return false;
        }
        p->tail = std::make_unique<LedgerTail>(p->dir / "ledger.log");
        // Replaced only once all folders exist; on failure the old player stays in place.
        player = std::move(p);
        ++s.players;
        return true;
    };
    // Adds the leaving player's counts to the summary. To be called once per player, as a second
    // call would count everything twice.
    auto leavePlayer = [&](int lastDay) {
        const CheckCounts& c = player->check.Counts();
        // The day reached is not finished yet: a player on day 5 has played 4 days, one on day 1
        // none.
        s.daysPlayed += lastDay > 1 ? lastDay - 1 : 0;
        s.runs += c.runs;
        s.payments += c.payments;
        s.purchases += c.purchases;
        s.unlocks += c.unlocks;
        s.cutCommitted += c.cutCommitted;
        s.cutNotCommitted += c.cutNotCommitted;
        s.paidAfterRestart += c.paidAfterRestart;
        s.unsaved += c.unsaved;
        s.landedLater += c.landedLater;
    };
    if (!newPlayer()) return false;
    int lastDay = 1;

    for (int k = 1; k <= o.kills; ++k) {
        const long long pick = uniform(0, 99);
        // Of 100 equally likely numbers, 0 to 14 aim early, 15 to 69 spread and 70 to 99 at an
        // event: 15, 55 and 30 percent.
        const Aim aim = pick < 15 ? Aim::Early : pick < 70 ? Aim::Spread : Aim::AtEvent;
        // Gives each kill its own seed: harness seed 7 and kill 3 make 700003. Seeds of
        // neighbouring harness runs stay apart up to 99999 kills.
        const unsigned long long runSeed = o.seed * 100000ULL + static_cast<unsigned long long>(k);
        // Draw every number of this kill up front, so one kill's path never shifts another's.
        const long long earlyUs = uniform(0, EARLY_MS * 1000LL);
        const long long spreadUs = uniform(0, o.maxDelayMs * 1000LL);
        // In 40 percent of the draws the event is a "buy" intent, otherwise any intent; the first,
        // second or third one counts.
        const bool aimAtPurchase = uniform(0, 99) < 40;
        const int eventCount = static_cast<int>(uniform(1, 3));
        const long long jitterUs = uniform(0, EVENT_JITTER_US);
        // The faults draw only when asked for, so a run without them kills exactly as before.
        Fault fault = Fault::None;
        long long faultUs = 0, undoUs = 0, freeUs = 0;
        bool undoWhileRunning = false, freeWhileRunning = false;
        int signal = SIGTERM;
        if (!faults.empty()) {
            const bool drawn = uniform(0, 99) < FAULT_PERCENT;
            // Drawn even if no fault will come, so that having one or not does not shift the
            // numbers after it.
            const Fault which = faults[static_cast<size_t>(uniform(0, static_cast<long long>(faults.size()) - 1))];
            if (drawn) fault = which;
            faultUs = uniform(0, o.maxDelayMs * 1000LL);
            // Counted from the fault, so the undoing cannot come before it: a fault at 200 ms and
            // a draw of 150 ms give 350 ms.
            undoUs = faultUs + uniform(0, o.maxDelayMs * 1000LL);
            undoWhileRunning = uniform(0, 99) < 50;
            freeUs = uniform(0, o.maxDelayMs * 1000LL);
            freeWhileRunning = uniform(0, 99) < 70;
            signal = std::array<int, 3>{SIGTERM, SIGINT, SIGHUP}[static_cast<size_t>(uniform(0, 2))];
        }

        std::string fsError;
        const bool storeExists = fs::exists(player->data / "prefs.db", ec);
        // A read-only folder is only fair to a player who has a store: without one the game stops (exit 1).
        if (fault == Fault::ReadOnly && !storeExists) fault = Fault::None;
        // A disk filled in an earlier run stays full until it is freed while a game runs, so this
        // run may start on a full one without a fault of its own.
        const bool fullAtStart = fileSystem.Full();
        if (fullAtStart) ++s.startsOnFullDisk;
        if (fault == Fault::ReadOnly) {
            if (!fileSystem.MakeReadOnly(fsError)) {
                error = fsError;
                return false;
            }
            ++s.readOnlyStarts;
        }
        // In these four times -1 means nothing is planned; each is set back to -1 once done, so it
        // happens once. A disk that is already full is not filled again.
        long long fillAt = fault == Fault::DiskFull && !fileSystem.Full() ? faultUs : -1;
        long long freeAt = fullAtStart && freeWhileRunning ? freeUs : -1;
        // A disk filled in this run is freed at `undoUs`, not before the filling; if both fall due
        // in one pass, the loop below fills first.
        if (fault == Fault::DiskFull && fillAt >= 0 && undoWhileRunning) freeAt = undoUs;
        // The folder is read-only from before the spawn, so the drawn fault time serves here as
        // the moment it becomes writable again.
        long long writableAt = fault == Fault::ReadOnly && undoWhileRunning ? faultUs : -1;
        long long secondAt = fault == Fault::SecondGame ? faultUs : -1;

        player->check.BeginRun();
        const fs::path ledger = player->dir / "ledger.log";
        // Made before the spawn, since it takes the ledger's present length as its starting point.
        LedgerWatch watch(ledger, aimAtPurchase ? "buy" : "", eventCount);
        pid_t pid = Spawn(run, *player, runSeed, ledger, player->dir / "game.log", error);
        if (pid < 0) return false;
        const auto spawned = Clock::now();
        int status = 0;
        bool exited = false;
        std::string aimText;
        // Stays -1 for a run aimed at an event, whose end is only known once the loop has seen the
        // line or given up on it.
        long long endAt = -1;
        switch (aim) {
        case Aim::Early:
            ++s.killsEarly;
            aimText = "early " + std::to_string(earlyUs / 1000) + " ms";
            endAt = earlyUs;
            break;
        case Aim::Spread:
            ++s.killsSpread;
            aimText = "at " + std::to_string(spreadUs / 1000) + " ms";
            endAt = spreadUs;
            break;
        case Aim::AtEvent:
            ++s.killsAtEvent;
            aimText = std::string("after ") + (aimAtPurchase ? "purchase" : "change") + " intent #" +
                      std::to_string(eventCount) + " +" + std::to_string(jitterUs) + " us";
            break;
        }
        static const char* const FAULT_NAMES[] = {"", "second game", "signal", "disk full", "read-only"};
        if (fault != Fault::None) aimText += std::string(", ") + FAULT_NAMES[static_cast<int>(fault)];
        const std::string where =
            "kill " + std::to_string(k) + " (player " + std::to_string(player->number) + ", " + aimText + ")";
        // What goes wrong in this kill; gathered here and given the `where` text at the end.
        std::vector<std::string> found;

        pid_t second = -1;
        int secondStatus = 0;
        bool secondDone = false;
        const fs::path secondLedger = player->dir / "ledger-second.log", secondLog = player->dir / "second.log";
        Clock::time_point secondSpawned;
        bool eventSeen = false;
        // Polls until the game ends by itself or its time has come. Every pass takes one reading
        // of the time and holds all planned moments against it.
        for (;;) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            watch.Poll();
            const long long now = MicrosSince(spawned);
            // Sets the end once: an intent seen at 300000 us with a jitter of 900 us ends the run
            // at 300900 us. On time-out `eventSeen` stays false, and the session check later does
            // not apply.
            if (aim == Aim::AtEvent && endAt < 0 && (watch.Seen() || now >= EVENT_TIMEOUT_MS * 1000LL)) {
                eventSeen = watch.Seen();
                endAt = now + jitterUs;
            }
            if (fillAt >= 0 && now >= fillAt) {
                if (!fileSystem.Fill(fsError)) found.push_back(fsError);
                ++s.disksFilled;
                fillAt = -1;
            }
            // A read-only file system cannot be freed, so the moment is held back until it is
            // writable again.
            if (freeAt >= 0 && now >= freeAt && !fileSystem.ReadOnly()) {
                if (fileSystem.Full()) ++s.disksFreedWhileRunning;
                fileSystem.Free();
                freeAt = -1;
            }
            if (writableAt >= 0 && now >= writableAt) {
                if (!fileSystem.MakeWritable(fsError)) found.push_back(fsError);
                ++s.madeWritableWhileRunning;
                writableAt = -1;
            }
            // A second game once this one holds the folder: its start line says it has read its store.
            if (secondAt >= 0 && now >= secondAt && watch.Started()) {
                std::error_code e;
                // Old files go first, so that what is found in them afterwards comes from this
                // second game alone.
                fs::remove(secondLedger, e);
                fs::remove(secondLog, e);
                // Same data folder, but a ledger and log of its own: its lines must not mix with
                // those that the checker reads.
                second = Spawn(run, *player, runSeed + 50000, secondLedger, secondLog, error);
                if (second < 0) return false;
                secondSpawned = Clock::now();
                ++s.secondGames;
                secondAt = -1;
            }
            if (second > 0 && !secondDone && waitpid(second, &secondStatus, WNOHANG) == second) secondDone = true;
            // A quit signal before the game could catch it would end it the default way, as it ends any
            // program still starting: the signal waits for the start line, the game is catching by then.
            // A run with a second game lasts until that game is out (a slow start, under a sanitizer or
            // a loaded machine, would otherwise end every such run before its second game came).
            const bool faultDone =
                (fault != Fault::Signal || watch.Started()) && (fault != Fault::SecondGame || secondAt < 0);
            const bool mayEnd = faultDone || now >= EVENT_TIMEOUT_MS * 1000LL;
            if (endAt >= 0 && now >= endAt && mayEnd) break;
            std::this_thread::sleep_for(POLL);
        }
        if (second > 0 && !secondDone) {
            const int left = QUIT_TIMEOUT_MS - static_cast<int>(MicrosSince(secondSpawned) / 1000);
            if (!WaitExit(second, secondStatus, left > 0 ? left : 0)) {
                KillAndReap(second, secondStatus);
                found.push_back("a second game on the same data folder was still running after " +
                                std::to_string(QUIT_TIMEOUT_MS / 1000) + " s");
            } else if (!WIFEXITED(secondStatus) || WEXITSTATUS(secondStatus) != EXIT_FOLDER_IN_USE) {
                found.push_back("a second game on the same data folder ended with " +
                                std::string(WIFEXITED(secondStatus) ? "exit code " + std::to_string(WEXITSTATUS(secondStatus))
                                                                    : "a signal") +
                                ", not exit code 3; its output:" + LogTail(secondLog, 4));
            } else {
                const std::string said = ReadAll(secondLog);
                if (said.find(player->data.string()) == std::string::npos ||
                    said.find("in use by another game") == std::string::npos ||
                    std::count(said.begin(), said.end(), '\n') != 1)
                    found.push_back("a second game was refused without the one line naming the folder: " + said);
            }
            std::error_code e;
            if (fs::exists(secondLedger, e) && fs::file_size(secondLedger, e) > 0)
                found.push_back("a second game wrote to its ledger before it was refused");
        }
        // What the end of the run must show; a quit signal wants a saved, recorded quit.
        bool signalled = false;
        // Noted before the game is ended, because the file system may be made writable again
        // before the results are judged.
        const bool troubleAtEnd = fileSystem.Full() || fileSystem.ReadOnly();
        if (!exited) {
            if (fault == Fault::Signal) {
                signalled = true;
                ++s.signalQuits;
                ::kill(pid, signal);
                if (!WaitExit(pid, status, QUIT_TIMEOUT_MS)) {
                    KillAndReap(pid, status);
                    found.push_back(std::string("the game was still running ") + std::to_string(QUIT_TIMEOUT_MS / 1000) +
                                    " s after " + SignalName(signal));
                }
            } else {
                KillAndReap(pid, status);
            }
        }
        ++s.kills;
        // The game may say that it could not save only if the disk was full or read-only at the
        // end; on a sound disk that answer is itself a violation. It also has to say so in its
        // last two log lines.
        if (signalled && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_NOT_SAVED) {
            ++s.signalQuitsUnsaved;
            if (!troubleAtEnd)
                found.push_back("the game said its progress was not saved, with a disk that was fine");
            if (LogTail(player->dir / "game.log", 2).find("progress not saved") == std::string::npos)
                found.push_back("exit code 4 without the line saying what was lost");
        } else if (signalled && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            found.push_back(std::string("the game did not quit cleanly on ") + SignalName(signal) + " (" +
                            (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                                 : "exit code " + std::to_string(WEXITSTATUS(status))) +
                            "); its last output:" + LogTail(player->dir / "game.log", 8));
        } else if (!signalled && !WIFSIGNALED(status) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            found.push_back("the game stopped by itself with exit code " +
                            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                            "; its last output:" + LogTail(player->dir / "game.log", 8));
        }
        // The checker reads the store as any reader would; a read-only folder is the next run's fault.
        if (fileSystem.ReadOnly() && !fileSystem.MakeWritable(fsError)) {
            error = fsError;
            return false;
        }

        // The files stay in the folder, so only the growth since the last kill is reported.
        const int corrupt = CountCorrupt(player->data);
        if (corrupt > player->corruptSeen)
            found.push_back("the game moved its store aside as unreadable (" +
                            std::to_string(corrupt - player->corruptSeen) + " new prefs.db.corrupt-* file)");
        player->corruptSeen = corrupt;

        StoreState store;
        std::string storeError;
        const bool readable = ReadStore(player->data / "prefs.db", store, storeError);
        // Fed even if the store could not be read, so the checker misses no line of this run. The
        // game has ended by now, and the lines go in before the checker is asked about them.
        player->check.Feed(player->tail->Read());
        if (!player->check.SawStart()) ++s.killsBeforeStart;
        if (signalled && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            for (std::string& v : player->check.CheckCleanQuit())
                found.push_back(std::move(v));
            // Well into play when the signal came: the quit must have recorded the session.
            if (readable && eventSeen && !store.hasSessions)
                found.push_back("the game quit on " + std::string(SignalName(signal)) +
                                " without recording the play session");
        }
        if (!readable) {
            found.push_back(storeError);
        } else {
            for (std::string& v : player->check.CheckStore(store))
                found.push_back(std::move(v));
            // Kept from the last store that could be read; leavePlayer falls back on it if the
            // final one cannot.
            lastDay = store.day;
        }
        for (const std::string& v : found)
            s.violations.push_back(where + ": " + v);
        if (o.verbose) {
            out << where << ": day " << store.day << ", money " << store.money << ", " << store.bought.size()
                << " bought" << (player->check.LastCheckCutAChange() ? ", cut a change" : "")
                << (fileSystem.Full() ? ", disk full" : "") << (found.empty() ? "" : ", VIOLATION") << "\n";
        }
        for (const std::string& v : found)
            out << where << ": VIOLATION: " << v << "\n";
        // Lets a long run be followed kill by kill, and keeps the lines if the harness is stopped.
        out.flush();

        // Moves on once the player is past the wanted days, but not after the last kill, where a
        // new player would never be played. The counts are taken first, since newPlayer replaces
        // the checker that holds them.
        if (o.playerDays > 0 && readable && store.day > o.playerDays && k < o.kills) {
            leavePlayer(store.day);
            if (!newPlayer()) return false;
            lastDay = 1;
        }
    }
    leavePlayer(lastDay);
    // Must happen before `fileSystem` goes out of scope at the return, as the data folders go with
    // it.
    keepData();
    s.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return true;
}

void PrintSummary(const HarnessOptions& o, const HarnessSummary& s, std::ostream& out) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", s.seconds);
    out << "crash harness: " << s.kills << " kills (seed " << o.seed << ") in " << seconds << " s\n"
        << "  aimed: " << s.killsEarly << " at the first frames, " << s.killsSpread << " anywhere within "
        << o.maxDelayMs << " ms, " << s.killsAtEvent << " right after a payment or purchase intent; "
        << s.killsBeforeStart << " died before reading the store\n"
        << "  played: " << s.players << " players, " << s.runs << " runs, " << s.daysPlayed << " days, "
        << s.payments << " payments, " << s.purchases << " purchases, " << s.unlocks << " grants\n"
        << "  changes cut between intent and done: " << s.cutCommitted + s.cutNotCommitted << " ("
        << s.cutCommitted << " committed, " << s.cutNotCommitted << " not)\n"
        << "  finished days whose results a crash cut, paid at a later start: " << s.paidAfterRestart << "\n";
    // Left out for a run without faults, where all these counts would be zero.
    if (o.secondGame || o.signals || o.diskFull || o.readOnly) {
        out << "  faults: " << s.secondGames << " second games on a folder in use, " << s.signalQuits
            << " quit signals (" << s.signalQuitsUnsaved << " quits said progress was not saved), " << s.disksFilled
            << " disks filled (" << s.disksFreedWhileRunning << " freed while a game ran, " << s.startsOnFullDisk
            << " runs started on a full disk), " << s.readOnlyStarts << " runs started read-only ("
            << s.madeWritableWhileRunning << " made writable while running)\n"
            << "  changes whose save failed at first: " << s.unsaved << " (" << s.landedLater
            << " landed by a later save while the game ran)\n";
    }
    out << "  violations: " << s.violations.size() << "\n";
    // Shows the first 20 and counts the rest: 25 violations end with "... 5 more".
    for (size_t i = 0; i < s.violations.size() && i < 20; ++i)
        out << "    " << s.violations[i] << "\n";
    if (s.violations.size() > 20) out << "    ... " << s.violations.size() - 20 << " more\n";
}

} // namespace crash
