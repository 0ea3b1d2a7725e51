// `tollvane balance` as a designer runs it: a small run over a content folder that has the faults
// the report warns of, its report.json and report.html, and one clear line for bad options and a
// bad folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    // Stays -1 when the command could not be started or was ended by a signal, so it cannot be
    // mistaken for an exit code of the program.
    int code = -1;
    std::string out; // stdout and stderr together
};

// Runs the binary named by TOLLVANE_BIN, or the one found on the PATH. The command goes through a
// shell, so args are written as they would be typed, and 2>&1 is needed because popen reads only
// standard output.
Result RunTollvane(const std::string& args) {
    const char* bin = std::getenv("TOLLVANE_BIN");
    Result r;
    FILE* pipe = popen(((bin ? bin : "tollvane") + (" " + args) + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    // The output has been read to its end by now, so the child cannot be stuck on a full pipe
    // while pclose waits for it. The result is a wait status, and WEXITSTATUS means something only
    // after WIFEXITED.
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path ContentFolder() {
    return fs::path(TOLLVANE_SOURCE_DIR) / "content";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game's content with three faults: a fever on day 1 (with the X-ray), before the thermometer
// opens on day 2, and the thermometer at a price no day pays.
fs::path FaultyContent(const testsupport::TempDir& dir) {
    const fs::path folder = dir / "content";
    // The faults are put into a copy, so the game's own content stays as it is for the other
    // tests.
    fs::copy(ContentFolder(), folder, fs::copy_options::recursive);
    nlohmann::ordered_json upgrades = nlohmann::ordered_json::parse(Read(folder / "upgrades.json"));
    for (auto& u : upgrades["upgrades"]) {
        if (u["name"] == "XRayUnlock") u["unlockedSymptoms"].push_back("fever");
        if (u["name"] == "ThermometerUnlock") {
            u["cost"] = 50000;
            // Emptied so that this upgrade no longer unlocks any symptom itself; fever now depends
            // on the X-ray entry.
            u["unlockedSymptoms"] = nlohmann::ordered_json::array();
        }
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program reads it.
    std::ofstream(folder / "upgrades.json") << upgrades.dump(2);
    return folder;
}

// One run is checked in three places: the terminal, report.json and report.html. A second run with
// the same seed then has to repeat its players.
TEST(BalanceRunTest, ASmallRunWritesEveryFigureAndWarnsOfTheFixturesFaults) {
    testsupport::TempDir dir("tollvane-balance-test");
    const fs::path content = FaultyContent(dir);
    const fs::path out = dir / "report";
    const Result r = RunTollvane("balance --players 3 --days 2 -j3 --seed 4 --content " + content.string() +
                                 " --out " + out.string());
    ASSERT_EQ(r.code, 0) << r.out;

    // On the terminal: each warning, then where the report is.
    for (const char* line : {"warning: Fever (dangerous) appears on day 1, but the median player owns the "
                             "Thermometer ",
                             "warning: no player can afford the Thermometer ($50000) on day 2 when it opens",
                             "warning: a bad day 1 (10th percentile) pays $",
                             "3 warnings; report: "})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

    const nlohmann::json report = nlohmann::json::parse(Read(out / "report.json"));
    EXPECT_EQ(report["players"], 3);
    EXPECT_EQ(report["days"], 2);
    EXPECT_TRUE(report["failures"].empty()) << report["failures"];
    std::set<std::string> kinds;
    for (const auto& w : report["warnings"])
        kinds.insert(w["kind"].get<std::string>() + ":" + w["subject"].get<std::string>());
    // A set ignores order and would hide a repeated warning; the "3 warnings" expected on the
    // terminal covers that.
    EXPECT_EQ(kinds, (std::set<std::string>{"sign-before-tool:Fever", "unaffordable-upgrade:Thermometer",
                                            "reward-below-tool:Thermometer"}));
    ASSERT_EQ(report["perDay"].size(), 2u);
    for (const auto& d : report["perDay"]) {
        EXPECT_EQ(d["players"], 3);
        EXPECT_LE(d["money"]["p10"], d["money"]["p50"]);
        EXPECT_LE(d["money"]["p50"], d["money"]["p90"]);
    }
    ASSERT_EQ(report["playerRuns"].size(), 3u);
    std::set<bool> ads;
    for (const auto& p : report["playerRuns"]) {
        ASSERT_EQ(p["days"].size(), 2u);
        ads.insert(p["watchesAds"].get<bool>());
        // Each day's money is the day before's plus what it paid, less what was bought.
        int64_t money = 0;
        for (const auto& d : p["days"]) {
            // Money begins at 0, so day 1 must open with nothing and day 2 with the balance that
            // day 1 closed on.
            EXPECT_EQ(d["moneyAtStart"], money);
            EXPECT_EQ(d["reward"].get<int64_t>(), d["resultsIncome"].get<int64_t>() + d["adIncome"].get<int64_t>());
            money = d["money"];
        }
    }
    EXPECT_EQ(ads, (std::set<bool>{true, false})) << "the spread has both kinds of player";
    bool thermometerListed = false;
    for (const auto& u : report["upgrades"])
        if (u["name"] == "ThermometerUnlock") {
            // Without this flag the loop would pass silently if the thermometer were absent from
            // the report.
            thermometerListed = true;
            EXPECT_EQ(u["affordableWhenOpened"], 0);
        }
    EXPECT_TRUE(thermometerListed);

    const std::string html = Read(out / "report.html");
    EXPECT_EQ(std::count(html.begin(), html.end(), '\0'), 0);
    size_t charts = 0;
    for (size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1))
        ++charts;
    EXPECT_EQ(charts, 4u);
    // The charts are inline SVG, and the page must carry no script element.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("no player can afford the Thermometer"), std::string::npos);

    // The same seeds give the same players and the same games.
    const Result again = RunTollvane("balance --players 3 --days 2 -j2 --seed 4 --content " + content.string() +
                                     " --out " + (dir / "again").string());
    ASSERT_EQ(again.code, 0) << again.out;
    const nlohmann::json second = nlohmann::json::parse(Read(dir / "again" / "report.json"));
    // The first run used -j3 and this one -j2, so equal players also show that the number of jobs
    // does not change the outcome.
    EXPECT_EQ(second["playerRuns"], report["playerRuns"]);
}

TEST(BalanceRunTest, BadOptionsAndABadFolderGetOneLine) {
    testsupport::TempDir dir("tollvane-balance-test");
    const fs::path broken = dir / "broken";
    fs::copy(ContentFolder(), broken, fs::copy_options::recursive);
    // Opening the stream empties the copied file first, so all that is left is JSON that breaks
    // off inside its array.
    std::ofstream(broken / "upgrades.json") << "{\"upgrades\": [";
    struct Case {
        std::string args;
        const char* fragment;
    } cases[] = {
        {"balance --players 0", "'--players' expects a whole number from 1"},
        {"balance --days many", "'--days' expects"},
        {"balance -jx", "'--jobs' expects"},
        {"balance --max-miss 2", "'--max-miss' expects"},
        {"balance --frobnicate", "unknown option '--frobnicate'"},
        {"balance --content " + (dir / "nowhere").string(), "bad content: "},
        {"balance --content " + broken.string(), "upgrades.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The cases share one output folder and none may create it; a case that did would make the
        // later ones fail too.
        const Result r = RunTollvane(c.args + " --out " + (dir / "report").string());
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.out.find(c.fragment), std::string::npos) << r.out;
        // Both output streams are counted together, so a second message on either one fails, and
        // so does a line without its newline.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
        EXPECT_FALSE(fs::exists(dir / "report")) << "no report for a run that did not start";
    }
    const Result help = RunTollvane("balance --help");
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--players", "--days", "--jobs", "--seed", "--content", "--out", "--max-miss"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
