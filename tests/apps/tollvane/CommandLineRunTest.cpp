// The executable as a player or a script runs it: options, bad content, and headless days that
// continue from the stored progress.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out; // stdout and stderr together
};

std::string Binary() {
    const char* bin = std::getenv("TOLLVANE_BIN");
    return bin ? bin : "tollvane";
}

Result RunTollvane(const std::string& args) {
    Result r;
    std::string command = Binary() + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::vector<std::string> DayLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("day ", 0) == 0) lines.push_back(line);
    return lines;
}

TEST(CommandLineRunTest, HelpVersionAndBadOptions) {
    Result help = RunTollvane("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--headless", "--days", "--seed", "--data-dir", "--autoplay", "--offscreen"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    Result version = RunTollvane("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("tollvane ", 0), 0u) << version.out;

    struct Case {
        const char* args;
        const char* fragment;
    } bad[] = {
        {"--frobnicate", "unknown option '--frobnicate'"},
        {"--days", "'--days' needs a value"},
        {"--days lots", "'--days' expects"},
        {"--headless --offscreen", "exclude each other"},
        // A screen no game is played on: the bot's day never ended on one.
        {"--screen 50x50", "each side from 240 to 16384"},
        {"--screen 2147483647x1", "each side from 240 to 16384"},
    };
    for (const auto& c : bad) {
        Result r = RunTollvane(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << c.args << ": " << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
    }
}

// The start-up benchmark's mark: one line, a moment on the clock this process reads too, between
// starting the game and its end.
TEST(CommandLineRunTest, TheFirstFrameIsReportedOnceOnTheMonotonicClock) {
    testsupport::TempDir data("tollvane-run");
    auto now = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    const double before = now();
    Result r = RunTollvane("--headless --quiet --frames 3 --report-first-frame --data-dir " + data.Dir().string());
    const double after = now();
    ASSERT_EQ(r.code, 0) << r.out;
    const std::regex mark(R"(tollvane: first frame shown at (\d+\.\d+) ms on the monotonic clock\n)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out, m, mark)) << r.out;
    const double shown = std::stod(m[1]);
    EXPECT_GT(shown, before);
    EXPECT_LT(shown, after);
}

// What a run's ledger says it spent on upgrades, and the money it read from the store at start.
struct LedgerSums {
    long long spent = 0;
    long long startMoney = -1;
};
LedgerSums ReadLedger(const fs::path& file) {
    LedgerSums sums;
    std::ifstream in(file);
    std::string entry;
    const std::regex buy(R"(buy upgrade=\S+ cost=(\d+) .*phase=done)");
    const std::regex start(R"(start .*money=(-?\d+))");
    std::smatch m;
    while (std::getline(in, entry)) {
        if (std::regex_search(entry, m, buy)) sums.spent += std::stoll(m[1]);
        if (sums.startMoney < 0 && std::regex_search(entry, m, start)) sums.startMoney = std::stoll(m[1]);
    }
    return sums;
}

TEST(CommandLineRunTest, HeadlessDaysPrintOneLinePerDayAndASecondRunContinues) {
    testsupport::TempDir data("tollvane-run");
    std::string args = "--headless --quiet --seed 5 --data-dir " + data.Dir().string();
    fs::path ledger1 = data.Dir() / "ledger1.txt", ledger2 = data.Dir() / "ledger2.txt";
    Result first = RunTollvane(args + " --days 2 --ledger " + ledger1.string());
    ASSERT_EQ(first.code, 0) << first.out;
    std::vector<std::string> lines = DayLines(first.out);
    ASSERT_EQ(lines.size(), 2u) << first.out;
    const std::regex form(R"(day (\d+): healthy passed (\d+), healthy killed (\d+), infected passed (\d+), )"
                          R"(infected killed (\d+), reward \$(-?\d+), money \$(-?\d+))");
    std::smatch m;
    long long rewards = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(std::regex_match(lines[i], m, form)) << lines[i];
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i) + 1);
        rewards += std::stoll(m[6]);
        if (i == 0) {
            EXPECT_EQ(std::stoll(m[7]), std::stoll(m[6])) << "a fresh game's first balance is its first reward";
        }
    }
    LedgerSums run1 = ReadLedger(ledger1);
    EXPECT_EQ(run1.startMoney, 0);

    Result second = RunTollvane(args + " --days 1 --ledger " + ledger2.string());
    ASSERT_EQ(second.code, 0) << second.out;
    lines = DayLines(second.out);
    ASSERT_EQ(lines.size(), 1u) << second.out;
    ASSERT_TRUE(std::regex_match(lines[0], m, form)) << lines[0];
    EXPECT_EQ(std::stoi(m[1]), 3) << "continues from the stored day";
    LedgerSums run2 = ReadLedger(ledger2);
    EXPECT_EQ(run2.startMoney, rewards - run1.spent) << "continues from the stored money";
    EXPECT_EQ(std::stoll(m[7]), run2.startMoney - run2.spent + std::stoll(m[6]));

    // The same seed on a fresh folder plays the same days.
    testsupport::TempDir again("tollvane-run");
    Result replay = RunTollvane("--headless --quiet --seed 5 --days 2 --data-dir " + again.Dir().string());
    EXPECT_EQ(DayLines(replay.out), DayLines(first.out));
}

// The bot plays through the screen like a person, so every screen shape must leave it room: a tall
// phone puts the joystick and the buttons in other places than a landscape window. The frame cap
// stops a bot that got stuck instead of letting the run hang.
TEST(CommandLineRunTest, TheBotPlaysDaysOnEveryScreenShape) {
    for (const char* screen : {"--screen 720x1600 --orientation portrait", "--screen 1280x720",
                               "--screen 2400x1080 --orientation landscape-right"}) {
        SCOPED_TRACE(screen);
        testsupport::TempDir data("tollvane-screens");
        Result r = RunTollvane(std::string("--headless --quiet --seed 8 --days 3 --frames 200000 ") + screen +
                               " --data-dir " + data.Dir().string());
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(DayLines(r.out).size(), 3u) << r.out;
    }
}

TEST(CommandLineRunTest, BadContentStopsTheStartNamingFileAndPosition) {
    testsupport::TempDir content("tollvane-run");
    fs::copy(fs::path(TOLLVANE_SOURCE_DIR) / "content", content.Dir(), fs::copy_options::recursive);
    struct Case {
        const char* file;
        const char* text; // nullptr: the file is missing
        const char* fragment;
        const char* run = "--headless --days 1";
    } cases[] = {
        {"upgrades.json", "{\"upgrades\": [", "upgrades.json: line 1, column 15"},
        {"upgrades.json", "{\"upgrades\": []}", "upgrades.json: /upgrades: the catalogue is empty"},
        {"health.json", "{\"infectChance\": 2, \"symptoms\": []}", "health.json: /infectChance: must be from 0 to 0.9"},
        {"scene.json", "{\"seatViews\": 1}", "scene.json: /seatViews: must be from 3 to 12"},
        {"localization.json", "{\"terms\": []}", "localization.json: /terms: no terms"},
        // Shaders come from the folder given too; a missing one stops even a run that draws nothing.
        {"shaders/Lit.frag", nullptr, "shaders/Lit.frag: file not found"},
        {"shaders/Skin.frag", "#version 300 es\nvoid main() { nonsense; }\n", "shaders/Skin.frag: does not build",
         "--offscreen --frames 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fs::path file = content.Dir() / c.file;
        std::string original;
        {
            std::ifstream in(file);
            std::stringstream ss;
            ss << in.rdbuf();
            original = ss.str();
        }
        if (c.text)
            std::ofstream(file) << c.text;
        else
            fs::remove(file);
        testsupport::TempDir data("tollvane-run");
        Result r = RunTollvane(std::string(c.run) + " --quiet --content " + content.Dir().string() + " --data-dir " +
                               data.Dir().string());
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
        // Shaders are built once there is a renderer, after the store is open; the rest stop before it.
        if (std::string(c.run).find("--headless") != std::string::npos) {
            EXPECT_FALSE(fs::exists(data.Dir() / "prefs.db")) << "nothing starts on bad content";
        }
        std::ofstream(file) << original;
    }
}

} // namespace
