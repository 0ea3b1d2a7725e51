// What three headless days leave in the data folder: each analytics service's file with one
// "clientEvent" per verdict, an "ad_impression" in service A for every paid impression, the stored
// session history, and two pending reminders.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string RunGame(const std::string& args, int& code) {
    const char* bin = std::getenv("TOLLVANE_BIN");
    std::string command = std::string(bin ? bin : "tollvane") + " " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::vector<nlohmann::json> Lines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

std::string StoredText(const fs::path& db, const std::string& key) {
    sqlite3* handle = nullptr;
    std::string value;
    if (sqlite3_open_v2(db.string().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return value;
}

TEST(DataFolderRunTest, ThreeDaysLeaveAnalyticsSessionsAndReminders) {
    fs::path data = fs::temp_directory_path() / ("tollvane-data-" + std::to_string(::getpid()));
    fs::remove_all(data);
    int code = -1;
    std::string out = RunGame("--headless --quiet --seed 4 --days 3 --data-dir " + data.string(), code);
    ASSERT_EQ(code, 0) << out;

    // The verdicts of the three days, from the per-day lines.
    const std::regex form(R"(day \d+: healthy passed (\d+), healthy killed (\d+), infected passed (\d+), infected killed (\d+),.*)");
    int verdicts = 0;
    std::istringstream lines(out);
    std::string line;
    for (int days = 0; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, form)) continue;
        ++days;
        for (int i = 1; i <= 4; ++i) verdicts += std::stoi(m[i]);
    }
    ASSERT_GT(verdicts, 0) << out;

    for (const char* service : {"A", "B", "C"}) {
        int clientEvents = 0;
        for (const auto& entry : Lines(data / (std::string("analytics_") + service + ".jsonl")))
            clientEvents += entry.value("event", "") == "clientEvent";
        // Clients still walking their route when the run stops were judged but have no card yet.
        EXPECT_GE(clientEvents, verdicts) << service;
        EXPECT_LE(clientEvents, verdicts + 2) << service;
    }
    auto a = Lines(data / "analytics_A.jsonl");
    int impressions = 0;
    for (const auto& entry : a) impressions += entry.value("event", "") == "ad_impression";
    int paid = 0;
    for (const auto& entry : Lines(data / "analytics_C.jsonl")) paid += entry.value("call", "") == "adEvent";
    EXPECT_EQ(impressions, paid) << "one ad_impression in A for every paid impression";

    // A run on a Saturday or Sunday keeps its session in the weekend list instead.
    std::string sessions = StoredText(data / "prefs.db", "Sessions");
    if (sessions.empty()) sessions = StoredText(data / "prefs.db", "WeekendSessions");
    EXPECT_TRUE(std::regex_match(sessions, std::regex(R"(\[\{"Start":"\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d","End":"\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d"\}.*\])")))
        << sessions;

    std::ifstream notifications(data / "notifications.json");
    nlohmann::json pending = nlohmann::json::parse(notifications)["pending"];
    EXPECT_EQ(pending.size(), 2u);
    fs::remove_all(data);
}

} // namespace
