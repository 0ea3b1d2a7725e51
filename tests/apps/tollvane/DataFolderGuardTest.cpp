// The executable and its data folder: a second game on a folder in use is refused in one line, a
// folder that cannot be used stops the start, and a quit signal to a headless run saves and records
// the play session like any quit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/StoredValue.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string Binary() {
    const char* bin = std::getenv("TOLLVANE_BIN");
    return bin ? bin : "tollvane";
}

struct Result {
    int code = -1;
    std::string out;
};

Result RunTollvane(const std::string& args) {
    Result r;
    FILE* pipe = popen((Binary() + " " + args + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        r.out.append(buf, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A headless game that plays on until stopped, its output in `log`.
pid_t StartGame(const fs::path& data, const fs::path& ledger, const fs::path& log) {
    const std::string bin = Binary();
    const pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(log.c_str(), "w", stdout);
        if (!out || dup2(fileno(stdout), STDERR_FILENO) < 0) _exit(127);
        execl(bin.c_str(), bin.c_str(), "--headless", "--quiet", "--seed", "3", "--data-dir", data.c_str(),
              "--ledger", ledger.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Waits until `file` holds `text` (the game got that far); false if the game ended first.
bool WaitFor(pid_t pid, const fs::path& file, const std::string& text) {
    for (;;) {
        if (ReadAll(file).find(text) != std::string::npos) return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int Reap(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

using testsupport::StoredText;

TEST(DataFolderGuard, ASecondGameOnAFolderInUseSaysSoAndStops) {
    testsupport::TempDir dir("tollvane-guard");
    const fs::path data = dir.Dir() / "data", ledger = dir.Dir() / "ledger.log";
    const pid_t first = StartGame(data, ledger, dir.Dir() / "first.log");
    ASSERT_TRUE(WaitFor(first, ledger, "start ")) << ReadAll(dir.Dir() / "first.log");
    const std::string before = ReadAll(ledger);

    Result second = RunTollvane("--headless --days 3 --seed 2 --data-dir " + data.string() + " --ledger " +
                        (dir.Dir() / "second.log").string());
    kill(first, SIGKILL);
    Reap(first);
    EXPECT_EQ(second.code, 3) << second.out;
    EXPECT_EQ(second.out, "tollvane: the data folder " + data.string() + " is in use by another game (process " +
                              std::to_string(first) + "); quit that one first, or give this one another --data-dir\n");
    EXPECT_FALSE(fs::exists(dir.Dir() / "second.log")) << "it stopped before touching anything";
    // The first game's folder is free again once it is gone, however it went.
    Result after = RunTollvane("--headless --quiet --days 1 --seed 2 --data-dir " + data.string());
    EXPECT_EQ(after.code, 0) << after.out;
}

TEST(DataFolderGuard, AFolderThatCannotBeUsedStopsTheStartInOneLine) {
    testsupport::TempDir dir("tollvane-guard");
    std::ofstream(dir.Dir() / "file") << "not a folder";
    for (const fs::path& data : {dir.Dir() / "file", dir.Dir() / "file" / "below"}) {
        SCOPED_TRACE(data);
        Result r = RunTollvane("--headless --days 1 --data-dir " + data.string());
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_NE(r.out.find(data.string()), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("--data-dir"), std::string::npos) << r.out;
    }
    EXPECT_EQ(ReadAll(dir.Dir() / "file"), "not a folder");
}

TEST(DataFolderGuard, AQuitSignalToAHeadlessRunSavesAndRecordsTheSession) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        testsupport::TempDir dir("tollvane-guard");
        const fs::path data = dir.Dir() / "data", ledger = dir.Dir() / "ledger.log";
        const pid_t game = StartGame(data, ledger, dir.Dir() / "game.log");
        // Well into play: a day's results are paid.
        ASSERT_TRUE(WaitFor(game, ledger, "source=results")) << ReadAll(dir.Dir() / "game.log");
        kill(game, signal);
        EXPECT_EQ(Reap(game), 0) << ReadAll(dir.Dir() / "game.log");
        const std::string sessions = StoredText(data / "prefs.db", "Sessions") +
                                     StoredText(data / "prefs.db", "WeekendSessions");
        EXPECT_NE(sessions.find("\"Start\""), std::string::npos) << "the play session is recorded";
        const std::string lines = ReadAll(ledger);
        EXPECT_EQ(lines.find("phase=unsaved"), std::string::npos) << lines;
    }
}

} // namespace
