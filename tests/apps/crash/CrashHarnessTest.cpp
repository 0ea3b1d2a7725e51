// The crash harness end to end: a short run against the real game finds its store sound, and stand-in
// games that lose money, stop on their own, break or move aside their store are each caught.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/crash/CrashHarness.h"

namespace fs = std::filesystem;

namespace {

int RunCommand(const std::string& command, std::string& out) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CrashHarness, FifteenKillsOfTheRealGameFindTheStoreSound) {
    testsupport::TempDir dir("tollvane-crash-real");
    // The documented command: the game the harness was built with, on its build's content.
    const std::string command =
        std::string(CRASH_HARNESS_BIN) + " --kills 15 --seed 3 --dir " + dir.Dir().string();
    std::string out;
    const int code = RunCommand(command, out);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("crash harness: 15 kills"), std::string::npos) << out;
    EXPECT_NE(out.find("violations: 0"), std::string::npos) << out;
    // The runs got far enough to pay: a harness that only ever killed start-ups would prove little.
    // Under the sanitizers a run is several times slower and rarely finishes a day before its kill, so
    // only the normal build holds the runs to that.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"((\d+) payments)"))) << out;
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_GT(std::stoi(m[1]), 0) << out;
#endif
}

// The faults against the real game: second games on a folder in use, quit signals, then a disk that
// fills up and a folder that is read-only at start (on a file system of the harness's own; skipped
// where the machine allows none). Every fault must have come up, and found the store sound.
struct FaultRun {
    const char* faults;
    std::vector<const char*> counted; // "<n> <what>" phrases of the summary whose n must be above 0
};

void PrintTo(const FaultRun& run, std::ostream* os) {
    *os << run.faults;
}

class CrashHarnessFaultRuns : public ::testing::TestWithParam<FaultRun> {};

TEST_P(CrashHarnessFaultRuns, FindTheStoreSound) {
    testsupport::TempDir dir("tollvane-crash-faults");
    const std::string command = std::string(CRASH_HARNESS_BIN) + " --kills 20 --seed 5 --faults " +
                                GetParam().faults + " --dir " + dir.Dir().string();
    std::string out;
    const int code = RunCommand(command, out);
    if (code == 2 && out.find("need a file system of their own") != std::string::npos)
        GTEST_SKIP() << "no private mount here: " << out;
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("violations: 0"), std::string::npos) << out;
    for (const char* what : GetParam().counted) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(out, m, std::regex(std::string(R"((\d+) )") + what))) << what << "\n" << out;
        EXPECT_GT(std::stoi(m[1]), 0) << what << "\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashHarnessFaultRuns,
    ::testing::Values(FaultRun{"second-game,signal", {"second games", "quit signals"}},
                      FaultRun{"disk-full,read-only", {"disks filled", "runs started read-only"}}),
    [](const ::testing::TestParamInfo<FaultRun>& p) {
        return std::string(p.index == 0 ? "SecondGamesAndSignals" : "FullDisksAndReadOnlyFolders");
    });

// A stand-in game: a shell script that reads the options the harness passes and does `body`.
fs::path FakeGame(const fs::path& dir, const std::string& body) {
    const fs::path script = dir / "fake-game.sh";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
           "while [ $# -gt 0 ]; do\n"
           "  case \"$1\" in --ledger) ledger=\"$2\"; shift;; --data-dir) data=\"$2\"; shift;; esac\n"
           "  shift\n"
           "done\n"
        << body << "\n";
    out.close();
    fs::permissions(script, fs::perms::owner_all);
    return script;
}

struct FaultCase {
    const char* name;
    const char* body;
    const char* violation;
};

class CrashHarnessFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CrashHarnessFaults, AreReported) {
    const FaultCase& c = GetParam();
    testsupport::TempDir dir(std::string("tollvane-crash-") + c.name);
    crash::HarnessOptions o;
    o.game = FakeGame(dir.Dir(), c.body);
    o.dir = dir.Dir() / "run";
    o.kills = 6;
    o.maxDelayMs = 150;
    std::ostringstream out;
    crash::HarnessSummary summary;
    std::string error;
    ASSERT_TRUE(crash::RunHarness(o, out, summary, error)) << error;
    ASSERT_FALSE(summary.violations.empty()) << out.str();
    bool named = false;
    for (const std::string& v : summary.violations)
        named = named || v.find(c.violation) != std::string::npos;
    EXPECT_TRUE(named) << summary.violations.front();
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, CrashHarnessFaults,
    ::testing::Values(
        FaultCase{"PaysWithoutStoring",
                  "echo 'start day=1 money=0 bought=' >> \"$ledger\"\n"
                  "echo 'pay day=1 source=results amount=50 before=0 after=50 phase=intent' >> \"$ledger\"\n"
                  "echo 'pay day=1 source=results amount=50 before=0 after=50 phase=done' >> \"$ledger\"\n"
                  "exec sleep 5",
                  "50 missing"},
        FaultCase{"StopsOnItsOwn", "exit 2", "stopped by itself with exit code 2"},
        FaultCase{"BreaksItsStore", "echo 'not a database at all' > \"$data/prefs.db\"\nexec sleep 5",
                  "prefs.db"},
        FaultCase{"MovesItsStoreAside", "touch \"$data/prefs.db.corrupt-$$\"\nexec sleep 5",
                  "moved its store aside"}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.name); });

TEST(CrashHarness, RefusesAGameThatIsNotThere) {
    testsupport::TempDir dir("tollvane-crash-missing");
    crash::HarnessOptions o;
    o.game = dir.Dir() / "no-such-game";
    o.dir = dir.Dir() / "run";
    std::ostringstream out;
    crash::HarnessSummary summary;
    std::string error;
    EXPECT_FALSE(crash::RunHarness(o, out, summary, error));
    EXPECT_NE(error.find("no-such-game"), std::string::npos) << error;
}

} // namespace
