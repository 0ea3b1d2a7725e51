/*
 * Runs the balance command from options to report. RunBalance parses the options, checks the
 * content once, derives the bot players with SpreadPlayers and plays each in a child process, at
 * most `jobs` at a time. Each child writes its day lines, errors and ledger into a scratch folder
 * of its own; these are read back when it ends and the folder is deleted. Players that ended well
 * are collected in `runs`, the others as text in `info.failures`. Only then are the runs sorted,
 * summarized and written as the report.
 */
#include "game/balance/BalanceCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/ChildProcesses.h"
#include "engine/app/CommandLine.h"
#include "engine/content/Json.h"
#include "game/app/GameRunner.h"
#include "game/balance/BalanceFigures.h"
#include "game/balance/BalanceReport.h"

namespace fs = std::filesystem;
using engine::ChildProcesses;

namespace {

// A file that cannot be opened yields an empty string, so a child that left no output is reported
// later by the parser instead of failing here.
std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last line of a child's errors that says something (what made it stop).
std::string LastLine(const std::string& text) {
    // Blank lines are skipped, so an error text ending in empty lines still gives its last
    // message; a text with no words on any line gives an empty string.
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// Counts finished days in the output of a game that may still be writing it. A missing file counts
// as 0, and the "day " prefix is the one ReadPlayerRun looks for.
size_t CountDayLines(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    size_t n = 0;
    while (std::getline(in, line))
        if (line.rfind("day ", 0) == 0) ++n;
    return n;
}

// splitmix64: each player's profile from the run's seed and the player's number, the same on every
// machine.
struct Dice {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53, which
    // gives a value from 0 up to but not including 1.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
};

} // namespace

namespace Balance {

// The two habits cycle with a period of four players: the first watches ads and saves, the second
// only saves, the third only watches ads, the fourth does neither. Any count that is a multiple of
// four therefore splits evenly over the combinations.
std::vector<Player> SpreadPlayers(int count, uint64_t seed, double maxMiss) {
    std::vector<Player> players;
    for (int i = 0; i < count; ++i) {
        Player p;
        p.index = i + 1;
        p.gameSeed = seed + static_cast<uint64_t>(i);
        // Multiplying the seed keeps profiles apart where game seeds coincide: player 2 of seed 1
        // and player 1 of seed 2 both play game seed 2, but their dice start from different
        // states.
        Dice dice{seed * 0x100000001b3ULL + static_cast<uint64_t>(i)};
        p.bot.watchesAds = i % 2 == 0;
        p.bot.savesForTools = (i / 2) % 2 == 0;
        // Misses are rounded to hundredths: with maxMiss 0.3, a draw of 0.5 gives 0.15. They are
        // drawn before profileSeed, and changing the order or number of draws changes the profiles
        // a given seed produces.
        for (float& m : p.bot.miss)
            m = static_cast<float>(std::round(dice.Unit() * maxMiss * 100) / 100);
        // Dropping one bit keeps the value below 2^63, so it also fits a signed 64-bit integer.
        p.bot.profileSeed = dice.Next() >> 1;
        players.push_back(p);
    }
    return players;
}

} // namespace Balance

int RunBalance(int argc, const char* const* argv) {
    engine::CommandLine cl("tollvane balance",
                           "Plays many bot players over a content folder, each in a headless game of its own,\n"
                           "and writes report.html and report.json: money per day, the day each upgrade is\n"
                           "bought, infected let in, income from rewards against ads, and warnings where the\n"
                           "content works against the player.");
    cl.AddInteger("players", "N", "bot players, each with its own seed and profile", 200, 1, 100000);
    cl.AddInteger("days", "N", "days each player plays", 30, 1, 1000);
    cl.AddInteger("jobs", "N", "games at once (-jN too; 0: one per core)", 0, 0, 1024);
    cl.AddInteger("seed", "S", "the first player's seed; player k plays seed S+k-1", 1, 0, 4294967295LL);
    cl.AddNumber("max-miss", "P", "the most a player misses of the signs any one tool shows (0 to 1)", 0.3, 0, 1);
    cl.AddText("content", "DIR", "folder of the content files (default: the build's content folder)");
    cl.AddText("out", "DIR", "folder for report.html and report.json", "balance-report");
    // -j8 and -j 8, as make writes them.
    std::vector<std::string> args;
    // Starts at 1 to skip the caller's name. "-j8" becomes "--jobs" and "8", while a lone "-j"
    // becomes "--jobs" and takes the next word as its value. Something like "-j-1" is passed on
    // unchanged for the parser to judge.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-j")
            args.emplace_back("--jobs");
        else if (a.rfind("-j", 0) == 0 && a.size() > 2 && a[2] != '-')
            args.insert(args.end(), {"--jobs", a.substr(2)});
        else
            args.push_back(a);
    }
    if (!cl.Parse(args)) {
        std::fprintf(stderr, "tollvane balance: %s\n", cl.Error().c_str());
        return 2;
    }
    if (cl.HelpRequested()) {
        std::fputs(cl.HelpText().c_str(), stdout);
        return 0;
    }
    const int playerCount = static_cast<int>(cl.GetInteger("players"));
    const int days = static_cast<int>(cl.GetInteger("days"));
    const int jobs = cl.GetInteger("jobs") > 0 ? static_cast<int>(cl.GetInteger("jobs")) : ChildProcesses::CoreCount();
    const uint64_t seed = static_cast<uint64_t>(cl.GetInteger("seed"));
    const double maxMiss = cl.GetNumber("max-miss");
    const fs::path contentDir = cl.GetText("content").empty() ? DefaultContentFolder() : fs::path(cl.GetText("content"));
    const fs::path outDir = cl.GetText("out");

    // A bad folder stops here, once, not in every player.
    GameContent content;
    try {
        content = LoadCheckedContent(contentDir);
    } catch (const engine::ContentError& e) {
        std::fprintf(stderr, "tollvane balance: bad content: %s\n", e.what());
        return 2;
    }
    const fs::path self = ChildProcesses::SelfExecutable();
    std::string error;
    const fs::path scratch = ChildProcesses::MakeScratchFolder("tollvane-balance", error);
    if (self.empty() || scratch.empty()) {
        std::fprintf(stderr, "tollvane balance: %s\n",
                     self.empty() ? "cannot find this program's own file to start the players" : error.c_str());
        return 1;
    }
    // Removes the scratch folder on every return below. The error_code form of remove_all is used
    // because a destructor must not throw.
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    } cleanup{scratch};

    const std::vector<Balance::Player> players = Balance::SpreadPlayers(playerCount, seed, maxMiss);
    const auto started = std::chrono::steady_clock::now();
    const bool terminal = ChildProcesses::IsTerminal(stderr);
    std::vector<Balance::PlayerRun> runs;
    Balance::RunInfo info;
    info.content = fs::absolute(contentDir).lexically_normal().string();
    info.seed = seed;
    info.jobs = jobs;
    info.maxMiss = maxMiss;

    auto folderOf = [&](int index) { return scratch / ("player-" + std::to_string(index)); };
    // Starts one player's game; on failure it records the reason and returns false, and the caller
    // then counts the player as finished. The player's index is passed as the child's id, which is
    // how the ended child is matched to its player later.
    auto start = [&](ChildProcesses& children, const Balance::Player& p) {
        const fs::path folder = folderOf(p.index);
        fs::create_directories(folder);
        // A day takes a few thousand frames; a game that stops ending its days stops here.
        const std::vector<std::string> childArgs = {
            self.string(), "--headless", "--quiet", "--days", std::to_string(days), "--seed",
            std::to_string(p.gameSeed), "--data-dir", (folder / "data").string(), "--ledger",
            (folder / "ledger.txt").string(), "--content", contentDir.string(), "--bot", p.bot.ProfileText(),
            "--frames", std::to_string(static_cast<long long>(days) * 40000)};
        std::string why;
        if (children.Start(p.index, childArgs, folder / "out.txt", folder / "err.txt", why)) return true;
        info.failures.push_back("player " + std::to_string(p.index) + ": " + why);
        return false;
    };

    // `next` is the first player not yet started; `finished` counts ended games and failed starts
    // alike. The main loop ends when `finished` reaches the number of players, so both paths must
    // raise it exactly once per player.
    size_t next = 0, finished = 0;
    std::vector<int> active; // players whose game runs
    int lastTenthShown = -1;
    auto progress = [&](bool last) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Into a log, a line is printed when the tenth changes: with 200 players at the 1st, the
        // 20th, the 40th and so on. The first finished player prints because lastTenthShown starts
        // at -1.
        if (!terminal) {
            // Plain lines for a log: one at each tenth of the players.
            const int tenth = static_cast<int>(10 * finished / std::max<size_t>(players.size(), 1));
            if (last || tenth > lastTenthShown)
                std::fprintf(stderr, "balance: %zu of %zu players done (%.0f s)\n", finished, players.size(), seconds);
            lastTenthShown = tenth;
            return;
        }
        // Days done, counted from the running players' day lines, so the bar moves within long games.
        size_t daysDone = finished * static_cast<size_t>(days);
        // A finished player counts with all its days, a running one with the days it has printed
        // so far. With 10 players of 30 days, 4 finished and one at day 15 make 135 of 300, shown
        // as 45% and 13 of 30 marks.
        for (int index : active)
            daysDone += std::min<size_t>(CountDayLines(folderOf(index) / "out.txt"), static_cast<size_t>(days));
        const size_t total = players.size() * static_cast<size_t>(days);
        const double share = total ? static_cast<double>(std::min(daysDone, total)) / static_cast<double>(total) : 1;
        constexpr int WIDTH = 30;
        const int filled = static_cast<int>(share * WIDTH);
        // The carriage return redraws the same terminal line; the trailing space and the flush are
        // there because no newline ends it until the last call.
        std::fprintf(stderr, "\r[%s%s] %3d%%  %zu/%zu players  %.0f s ", std::string(filled, '#').c_str(),
                     std::string(WIDTH - filled, '.').c_str(), static_cast<int>(share * 100), finished, players.size(),
                     seconds);
        if (last) std::fputc('\n', stderr);
        std::fflush(stderr);
    };

    {
        // Lives in an inner block so that it is destroyed before Cleanup removes the folders its
        // processes write to.
        ChildProcesses children;
        while (finished < players.size()) {
            while (next < players.size() && children.Running() < static_cast<size_t>(jobs)) {
                if (start(children, players[next]))
                    active.push_back(players[next].index);
                else
                    ++finished;
                ++next;
            }
            // With at least one job allowed, nothing running here means the loop above has gone
            // through all the players, so `finished` has reached the total and the outer test ends
            // the loop.
            if (children.Running() == 0) continue; // every start failed so far
            // The wait is shorter on a terminal because each return without an ended child is used
            // to redraw the bar.
            std::optional<ChildProcesses::Ended> ended = children.WaitOne(terminal ? 0.25 : 1.0);
            if (!ended) {
                if (terminal) progress(false);
                continue;
            }
            ++finished;
            // Must happen before progress is called: the player is already in `finished`, and
            // leaving it in `active` could count its days twice.
            active.erase(std::remove(active.begin(), active.end(), ended->id), active.end());
            // Player numbers start at 1, and SpreadPlayers stores them in order, so player k sits
            // at k-1.
            const Balance::Player& p = players[static_cast<size_t>(ended->id - 1)];
            const fs::path folder = folderOf(p.index);
            Balance::PlayerRun run;
            run.player = p;
            std::string why;
            // `why` stays empty only for a run that is accepted. The checks go from the coarsest
            // to the finest: a bad exit, then output that cannot be read (ReadPlayerRun fills
            // `why` itself, so that branch is empty), then too few days, such as 12 of 30.
            if (ended->exitCode != 0) {
                const std::string last = LastLine(ReadWhole(folder / "err.txt"));
                why = ended->signal ? "ended by signal " + std::to_string(ended->signal)
                                    : "exit code " + std::to_string(ended->exitCode);
                if (!last.empty()) why += ": " + last;
            } else if (!Balance::ReadPlayerRun(ReadWhole(folder / "out.txt"), ReadWhole(folder / "ledger.txt"),
                                               content.upgrades, run, why)) {
            } else if (static_cast<int>(run.days.size()) < days) {
                why = "finished " + std::to_string(run.days.size()) + " of " + std::to_string(days) + " days";
            }
            if (why.empty())
                runs.push_back(std::move(run));
            else
                info.failures.push_back("player " + std::to_string(p.index) + " (seed " + std::to_string(p.gameSeed) +
                                        "): " + why);
            std::error_code ec;
            // Done only after the files have been read. Removing folders as players end keeps the
            // disk use in step with the running games, not with the whole number of players.
            fs::remove_all(folder, ec);
            progress(finished == players.size());
        }
    }
    info.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Games end in an order that depends on the machine's load; sorting by player number gives the
    // summary and report a fixed order.
    std::sort(runs.begin(), runs.end(),
              [](const Balance::PlayerRun& a, const Balance::PlayerRun& b) { return a.player.index < b.player.index; });

    // Failed players are listed but do not fail the command as long as at least one run was
    // accepted; the summary then covers the accepted runs only.
    for (const std::string& f : info.failures)
        std::fprintf(stderr, "tollvane balance: %s\n", f.c_str());
    if (runs.empty()) {
        std::fprintf(stderr, "tollvane balance: no player finished; no report written\n");
        return 1;
    }
    const Balance::Summary summary = Balance::Summarize(runs, days, content.upgrades, content.health);
    if (!Balance::WriteReport(outDir, summary, runs, info, error)) {
        std::fprintf(stderr, "tollvane balance: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu players x %d days in %.1f s on %d processes\n", runs.size(), days, info.seconds, jobs);
    for (const Balance::Warning& w : summary.warnings)
        std::printf("warning: %s\n", w.text.c_str());
    std::printf("%zu warning%s; report: %s\n", summary.warnings.size(), summary.warnings.size() == 1 ? "" : "s",
                (outDir / "report.html").string().c_str());
    return 0;
}
