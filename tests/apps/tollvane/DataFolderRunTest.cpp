// What three headless days leave in the data folder: each analytics service's file with one
// "clientEvent" per verdict, an "ad_impression" in service A for every paid impression, the stored
// session history, and two pending reminders at the hour the session began.
//
// The run reads the real clock, so what it stores depends on the moment the test runs at: the
// history is the weekend one on a Saturday or a Sunday, and its dates are the local time of the run.
// The test reads the local clock just before and just after the run and accepts what is right for
// any moment in between (a run may cross midnight, or a daylight-saving change).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "engine/services/SystemClock.h"
#include "game/retention/DateTimeFormat.h"

#include "support/StoredValue.h"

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

using testsupport::StoredText;

bool IsWeekend(const engine::LocalDateTime& t) {
    return t.DayOfWeek() == 0 || t.DayOfWeek() == 6;
}

// True when the stored "dd.MM.yyyy HH:mm:ss" text is the local wall clock of an instant from
// `before` to `after`. The text has no offset: read it with the offset of either reading, since a
// daylight-saving change may fall between them.
bool WrittenBetween(const std::string& text, const engine::LocalDateTime& before,
                    const engine::LocalDateTime& after) {
    auto wall = DateTimeFormat::Parse(text);
    if (!wall) return false;
    for (int offset : {before.utcOffsetMinutes, after.utcOffsetMinutes}) {
        int64_t instant = wall->WallSeconds() - int64_t{offset} * 60;
        if (instant >= before.ToUnixSeconds() && instant <= after.ToUnixSeconds()) return true;
    }
    return false;
}

TEST(DataFolderRunTest, ThreeDaysLeaveAnalyticsSessionsAndReminders) {
    fs::path data = fs::temp_directory_path() / ("tollvane-data-" + std::to_string(::getpid()));
    fs::remove_all(data);
    int code = -1;
    const engine::LocalDateTime before = engine::SystemClock().Now();
    std::string out = RunGame("--headless --quiet --seed 4 --days 3 --data-dir " + data.string(), code);
    const engine::LocalDateTime after = engine::SystemClock().Now();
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

    // One session, in the history of the day the run started on: the weekday one, or the weekend
    // one on a Saturday or a Sunday (a run that crossed into or out of a weekend may hold either).
    const std::string weekday = StoredText(data / "prefs.db", "Sessions");
    const std::string weekend = StoredText(data / "prefs.db", "WeekendSessions");
    EXPECT_NE(weekday.empty(), weekend.empty()) << "exactly one history: " << weekday << " / " << weekend;
    const std::string& sessions = weekend.empty() ? weekday : weekend;
    const bool weekendRun = IsWeekend(before) || IsWeekend(after);
    const bool weekdayRun = !IsWeekend(before) || !IsWeekend(after);
    EXPECT_TRUE(weekend.empty() ? weekdayRun : weekendRun)
        << (weekend.empty() ? "weekday" : "weekend") << " history from a run between "
        << before.ToIsoString() << " and " << after.ToIsoString();
    const std::regex stored(R"re(\[\{"Start":"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)",)re"
                            R"re("End":"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"\}\])re");
    std::smatch session;
    ASSERT_TRUE(std::regex_match(sessions, session, stored)) << sessions;
    for (int i : {1, 2})
        EXPECT_TRUE(WrittenBetween(session[i], before, after))
            << session[i] << " is not the local time of a moment from " << before.ToIsoString() << " to "
            << after.ToIsoString();

    // The first day's reminders: one and two days after the renewal, at the hour the session began
    // (the history was empty), placed in the zone as it will be then.
    std::ifstream notifications(data / "notifications.json");
    nlohmann::json pending = nlohmann::json::parse(notifications)["pending"];
    ASSERT_EQ(pending.size(), 2u);
    auto renewed = DateTimeFormat::Parse(StoredText(data / "prefs.db", "SmartNotificationLastUpdateDate"));
    auto start = DateTimeFormat::Parse(session[1].str());
    ASSERT_TRUE(renewed && start);
    for (int days : {1, 2}) {
        engine::LocalDateTime wall = renewed->AddSeconds(int64_t{days} * 86400);
        wall.hour = start->hour;
        wall.minute = start->minute;
        wall.second = start->second;
        const std::string fire = pending[days - 1].value("fireTime", "");
        EXPECT_EQ(fire, engine::SystemClock().AtWallClock(wall).ToIsoString())
            << "the reminder " << days << " day(s) after the renewal at " << DateTimeFormat::Format(*renewed)
            << ", at the hour of " << session[1].str();
    }
    fs::remove_all(data);
}

} // namespace
