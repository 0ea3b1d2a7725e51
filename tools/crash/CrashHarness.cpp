#include "tools/crash/CrashHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <thread>

#include "tools/crash/LedgerCheck.h"
#include "tools/crash/StoreSnapshot.h"

namespace fs = std::filesystem;

namespace crash {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int EARLY_MS = 60; // the game is up and in its first frames by about then
constexpr int EVENT_TIMEOUT_MS = 1200;
constexpr int EVENT_JITTER_US = 1500; // about what an intent's sync and the store's commit take
constexpr auto POLL = std::chrono::microseconds(200);
constexpr int COPY_WAIT_SECONDS = 30;

enum class Aim { Early, Spread, AtEvent };

// Whole lines appended to the ledger since the last read. A last line still being written stays for
// the next read; if the run died in it, the game's next start cuts it off at the same offset.
class LedgerTail {
public:
    explicit LedgerTail(fs::path file) : path(std::move(file)) {}
    std::vector<std::string> Read() {
        std::vector<std::string> lines;
        std::ifstream in(path, std::ios::binary);
        if (!in) return lines;
        in.seekg(static_cast<std::streamoff>(offset));
        std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t start = 0;
        for (size_t nl = chunk.find('\n'); nl != std::string::npos; nl = chunk.find('\n', start)) {
            lines.push_back(chunk.substr(start, nl - start));
            start = nl + 1;
        }
        offset += start;
        return lines;
    }

private:
    fs::path path;
    size_t offset = 0;
};

struct Player {
    int number = 0;
    fs::path dir;
    LedgerCheck check;
    std::unique_ptr<LedgerTail> tail;
    int corruptSeen = 0;
};

pid_t Spawn(const HarnessOptions& o, const Player& p, unsigned long long runSeed, std::string& error) {
    std::vector<std::string> args = {o.game.string(),
                                     "--headless",
                                     "--quiet",
                                     "--seed",
                                     std::to_string(runSeed),
                                     "--data-dir",
                                     p.dir.string(),
                                     "--ledger",
                                     (p.dir / "ledger.log").string()};
    if (!o.content.empty()) {
        args.push_back("--content");
        args.push_back(o.content.string());
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path log = p.dir / "game.log";
    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        return -1;
    }
    if (pid == 0) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, STDIN_FILENO);
        execv(argv[0], argv.data());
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
    for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i)
        out += "\n    " + all[i];
    return out;
}

int CountCorrupt(const fs::path& dir) {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().filename().string().rfind("prefs.db.corrupt", 0) == 0) ++n;
    return n;
}

// Waits for the `count`-th intent line of `kind` ("" for any) or the timeout; false when the run
// ended by itself meanwhile.
bool WaitForIntent(pid_t pid, const fs::path& ledger, const std::string& kind, int count, int& status,
                   bool& exited) {
    size_t offset = 0;
    {
        std::error_code ec;
        offset = fs::exists(ledger, ec) ? static_cast<size_t>(fs::file_size(ledger, ec)) : 0;
    }
    std::string partial;
    const auto deadline = Clock::now() + std::chrono::milliseconds(EVENT_TIMEOUT_MS);
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            return false;
        }
        std::ifstream f(ledger, std::ios::binary);
        if (f) {
            f.seekg(static_cast<std::streamoff>(offset));
            std::string chunk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            offset += chunk.size();
            partial += chunk;
            size_t nl;
            while ((nl = partial.find('\n')) != std::string::npos) {
                const std::string line = partial.substr(0, nl);
                partial.erase(0, nl + 1);
                const bool intent = line.find("phase=intent") != std::string::npos;
                if (intent && (kind.empty() || line.rfind(kind + " ", 0) == 0) && --count == 0) return true;
            }
        }
        std::this_thread::sleep_for(POLL);
    }
    return true;
}

void SleepFor(std::chrono::microseconds d, pid_t pid, int& status, bool& exited) {
    const auto until = Clock::now() + d;
    while (Clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            return;
        }
        auto left = until - Clock::now();
        std::this_thread::sleep_for(left < std::chrono::microseconds(500) ? left
                                                                          : std::chrono::microseconds(500));
    }
}

// Runs use a copy: a rebuild of the game while the harness runs must not change or remove it. A
// build relinking it leaves it empty or unexecutable for a moment, so that is waited out.
bool CopyGame(const fs::path& game, const fs::path& copy, std::string& error) {
    std::error_code ec;
    if (!fs::exists(game, ec)) {
        error = "the game " + game.string() + " does not exist";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(COPY_WAIT_SECONDS);
    for (;;) {
        const bool ready = fs::is_regular_file(game, ec) && fs::file_size(game, ec) > 0 && !ec &&
                           access(game.c_str(), X_OK) == 0;
        if (ready) {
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
        if (Clock::now() >= deadline) {
            error = "the game " + game.string() + " is not an executable file";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

} // namespace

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
    const auto began = Clock::now();
    std::mt19937_64 random(o.seed);
    auto uniform = [&random](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(random);
    };

    std::unique_ptr<Player> player;
    auto newPlayer = [&]() -> bool {
        auto p = std::make_unique<Player>();
        p->number = player ? player->number + 1 : 1;
        p->dir = o.dir / ("player-" + std::to_string(p->number));
        std::error_code e;
        fs::remove_all(p->dir, e);
        fs::create_directories(p->dir, e);
        if (e) {
            error = "cannot create " + p->dir.string() + ": " + e.message();
            return false;
        }
        p->tail = std::make_unique<LedgerTail>(p->dir / "ledger.log");
        player = std::move(p);
        ++s.players;
        return true;
    };
    auto leavePlayer = [&](int lastDay) {
        const CheckCounts& c = player->check.Counts();
        s.daysPlayed += lastDay > 1 ? lastDay - 1 : 0;
        s.runs += c.runs;
        s.payments += c.payments;
        s.purchases += c.purchases;
        s.unlocks += c.unlocks;
        s.cutCommitted += c.cutCommitted;
        s.cutNotCommitted += c.cutNotCommitted;
        s.paidAfterRestart += c.paidAfterRestart;
    };
    if (!newPlayer()) return false;
    int lastDay = 1;

    for (int k = 1; k <= o.kills; ++k) {
        const long long pick = uniform(0, 99);
        const Aim aim = pick < 15 ? Aim::Early : pick < 70 ? Aim::Spread : Aim::AtEvent;
        const unsigned long long runSeed = o.seed * 100000ULL + static_cast<unsigned long long>(k);
        // Draw every number of this kill up front, so one kill's path never shifts another's.
        const long long earlyUs = uniform(0, EARLY_MS * 1000LL);
        const long long spreadUs = uniform(0, o.maxDelayMs * 1000LL);
        const bool aimAtPurchase = uniform(0, 99) < 40;
        const int eventCount = static_cast<int>(uniform(1, 3));
        const long long jitterUs = uniform(0, EVENT_JITTER_US);

        player->check.BeginRun();
        pid_t pid = Spawn(run, *player, runSeed, error);
        if (pid < 0) return false;
        int status = 0;
        bool exited = false;
        std::string aimText;
        switch (aim) {
        case Aim::Early:
            ++s.killsEarly;
            aimText = "early " + std::to_string(earlyUs / 1000) + " ms";
            SleepFor(std::chrono::microseconds(earlyUs), pid, status, exited);
            break;
        case Aim::Spread:
            ++s.killsSpread;
            aimText = "at " + std::to_string(spreadUs / 1000) + " ms";
            SleepFor(std::chrono::microseconds(spreadUs), pid, status, exited);
            break;
        case Aim::AtEvent:
            ++s.killsAtEvent;
            aimText = std::string("after ") + (aimAtPurchase ? "purchase" : "change") + " intent #" +
                      std::to_string(eventCount) + " +" + std::to_string(jitterUs) + " us";
            if (WaitForIntent(pid, player->dir / "ledger.log", aimAtPurchase ? "buy" : "", eventCount, status,
                              exited))
                SleepFor(std::chrono::microseconds(jitterUs), pid, status, exited);
            break;
        }
        const std::string where =
            "kill " + std::to_string(k) + " (player " + std::to_string(player->number) + ", " + aimText + ")";
        if (!exited) {
            ::kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        ++s.kills;
        std::vector<std::string> found;
        if (!WIFSIGNALED(status) && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            found.push_back("the game stopped by itself with exit code " +
                            std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                            "; its last output:" + LogTail(player->dir / "game.log", 8));
        }

        const int corrupt = CountCorrupt(player->dir);
        if (corrupt > player->corruptSeen)
            found.push_back("the game moved its store aside as unreadable (" +
                            std::to_string(corrupt - player->corruptSeen) + " new prefs.db.corrupt-* file)");
        player->corruptSeen = corrupt;

        StoreState store;
        std::string storeError;
        const bool readable = ReadStore(player->dir / "prefs.db", store, storeError);
        player->check.Feed(player->tail->Read());
        if (!player->check.SawStart()) ++s.killsBeforeStart;
        if (!readable) {
            found.push_back(storeError);
        } else {
            for (std::string& v : player->check.CheckStore(store))
                found.push_back(std::move(v));
            lastDay = store.day;
        }
        for (const std::string& v : found)
            s.violations.push_back(where + ": " + v);
        if (o.verbose) {
            out << where << ": day " << store.day << ", money " << store.money << ", " << store.bought.size()
                << " bought" << (player->check.LastCheckCutAChange() ? ", cut a change" : "")
                << (found.empty() ? "" : ", VIOLATION") << "\n";
        }
        for (const std::string& v : found)
            out << where << ": VIOLATION: " << v << "\n";
        out.flush();

        if (o.playerDays > 0 && readable && store.day > o.playerDays && k < o.kills) {
            leavePlayer(store.day);
            if (!newPlayer()) return false;
            lastDay = 1;
        }
    }
    leavePlayer(lastDay);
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
        << "  finished days whose results a crash cut, paid at a later start: " << s.paidAfterRestart << "\n"
        << "  violations: " << s.violations.size() << "\n";
    for (size_t i = 0; i < s.violations.size() && i < 20; ++i)
        out << "    " << s.violations[i] << "\n";
    if (s.violations.size() > 20) out << "    ... " << s.violations.size() - 20 << " more\n";
}

} // namespace crash
