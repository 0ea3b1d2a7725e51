// Local date-times: calendar arithmetic, the ISO text they are stored as, the system clock's
// reading of the time zone, and finding when a zone shows a wall clock across daylight-saving changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/LocalDateTime.h"
#include "engine/services/ManualClock.h"
#include "engine/services/SystemClock.h"

using namespace engine;

namespace {

TEST(LocalDateTimeTest, UnixSecondsAndTheWallClockConvertBothWays) {
    struct Case {
        int64_t unix;
        int offset;
        LocalDateTime wall;
        int dayOfWeek;
    };
    const std::vector<Case> cases = {
        {0, 0, {1970, 1, 1, 0, 0, 0, 0}, 4},
        {951782400, 0, {2000, 2, 29, 0, 0, 0, 0}, 2},
        {1709546400, 60, {2024, 3, 4, 11, 0, 0, 60}, 1},     // 10:00 UTC seen from UTC+1
        {1709546400, -330, {2024, 3, 4, 4, 30, 0, -330}, 1}, // and from UTC-05:30
        {1709596799, 60, {2024, 3, 5, 0, 59, 59, 60}, 2},    // past local midnight
        {-1, 0, {1969, 12, 31, 23, 59, 59, 0}, 3},
        {4102444800, 0, {2100, 1, 1, 0, 0, 0, 0}, 5}, // 2100 is not a leap year
    };
    for (const Case& c : cases) {
        LocalDateTime t = LocalDateTime::FromUnixSeconds(c.unix, c.offset);
        EXPECT_EQ(t, c.wall) << c.unix << " " << t.ToIsoString();
        EXPECT_EQ(c.wall.ToUnixSeconds(), c.unix) << c.wall.ToIsoString();
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek) << t.ToIsoString();
    }
    EXPECT_EQ((LocalDateTime{2024, 2, 28, 23, 0, 0, 0}).AddSeconds(2 * 3600),
              (LocalDateTime{2024, 2, 29, 1, 0, 0, 0}));
    EXPECT_EQ((LocalDateTime{2024, 12, 31, 23, 59, 59, 120}).AddSeconds(1),
              (LocalDateTime{2025, 1, 1, 0, 0, 0, 120}));
}

TEST(LocalDateTimeTest, IsoTextRoundTripsAndAnythingElseIsRefused) {
    EXPECT_EQ((LocalDateTime{2024, 3, 5, 18, 2, 11, 60}).ToIsoString(), "2024-03-05T18:02:11+01:00");
    EXPECT_EQ((LocalDateTime{2024, 3, 5, 18, 2, 11, -570}).ToIsoString(), "2024-03-05T18:02:11-09:30");
    EXPECT_EQ((LocalDateTime{2024, 3, 5, 18, 2, 11, 0}).ToIsoString(), "2024-03-05T18:02:11Z");
    for (const char* good :
         {"2024-03-05T18:02:11+01:00", "2024-03-05T18:02:11-09:30", "2024-03-05T18:02:11Z"})
        EXPECT_EQ(LocalDateTime::ParseIso(good).value_or(LocalDateTime{}).ToIsoString(), good);
    EXPECT_EQ(LocalDateTime::ParseIso("2024-03-05T18:02:11+00:00"),
              (LocalDateTime{2024, 3, 5, 18, 2, 11, 0}));
    for (const char* bad :
         {"", "tomorrow", "2024-03-05 18:02:11Z", "2024-03-05T18:02:11", "2024-02-30T10:00:00Z",
          "2023-02-29T10:00:00Z", "2024-03-05T24:00:00Z", "2024-03-05T18:02:11+1:00",
          "2024-03-05T18:02:11+01:60", "2024-3-05T18:02:11Z", "2024-03-05T18:02:11Zjunk"})
        EXPECT_FALSE(LocalDateTime::ParseIso(bad)) << bad;
}

// A zone one hour ahead of UTC with summer time (+02:00) from 31 March 2024 01:00 UTC to 27 October
// 01:00 UTC: which moment shows each wall clock (given with offset 0, which is ignored).
constexpr int64_t SPRING_2024 = 1711846800, AUTUMN_2024 = 1729990800;
struct WallCase {
    const char* what;
    LocalDateTime wall;
    LocalDateTime shown;
};
const WallCase CHANGES_2024[] = {
    {"winter", {2024, 1, 15, 12, 0, 0, 0}, {2024, 1, 15, 12, 0, 0, 60}},
    {"the offset given is ignored", {2024, 1, 15, 12, 0, 0, 300}, {2024, 1, 15, 12, 0, 0, 60}},
    {"the last second before summer time", {2024, 3, 31, 1, 59, 59, 0}, {2024, 3, 31, 1, 59, 59, 60}},
    {"skipped by the change: as far after it", {2024, 3, 31, 2, 30, 0, 0}, {2024, 3, 31, 3, 30, 0, 120}},
    {"the first summer time", {2024, 3, 31, 3, 0, 0, 0}, {2024, 3, 31, 3, 0, 0, 120}},
    {"summer", {2024, 7, 1, 12, 0, 0, 0}, {2024, 7, 1, 12, 0, 0, 120}},
    {"shown twice: the first showing", {2024, 10, 27, 2, 30, 0, 0}, {2024, 10, 27, 2, 30, 0, 120}},
    {"after the repeated hour", {2024, 10, 27, 3, 0, 0, 0}, {2024, 10, 27, 3, 0, 0, 60}},
};

TEST(ManualClockTest, FollowsAZoneChangeAndFindsTheMomentOfAWallClock) {
    for (const WallCase& c : CHANGES_2024) {
        // One change per clock: the spring one up to the summer, the autumn one after.
        const bool spring = c.wall.month < 7;
        ManualClock clock;
        clock.ChangeOffsetAt(spring ? SPRING_2024 : AUTUMN_2024, spring ? 60 : 120, spring ? 120 : 60);
        EXPECT_EQ(clock.AtWallClock(c.wall), c.shown) << c.what;
    }
    ManualClock clock(LocalDateTime{2024, 3, 31, 1, 59, 59, 60});
    clock.ChangeOffsetAt(SPRING_2024, 60, 120);
    clock.AdvanceSeconds(1);
    EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 3, 31, 3, 0, 0, 120}));
    clock.Set(LocalDateTime{2024, 3, 31, 1, 0, 0, 0}); // 01:00 UTC, read in the zone
    EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 3, 31, 3, 0, 0, 120}));
}

// Sets TZ for the test and puts it back after.
class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved = tz;
    }
    void TearDown() override {
        if (saved)
            setenv("TZ", saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    std::optional<std::string> saved;
};

TEST_F(ZoneTest, TheSystemClockReadsTheTimeZoneOffsetAtEachInstant) {
    Zone("TST-02:30"); // POSIX spelling of UTC+02:30
    LocalDateTime t = SystemClock::AtUnixSeconds(1709546400);
    EXPECT_EQ(t, (LocalDateTime{2024, 3, 4, 12, 30, 0, 150}));
    Zone("EST5EDT,M3.2.0,M11.1.0"); // daylight saving from the second Sunday of March
    EXPECT_EQ(SystemClock::AtUnixSeconds(1709546400).utcOffsetMinutes, -300);
    EXPECT_EQ(SystemClock::AtUnixSeconds(1710770400).utcOffsetMinutes, -240) << "18 March: summer time";

    // The one reading of the real clock: it falls between two readings of the C library's.
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    int64_t now = SystemClock().Now().ToUnixSeconds();
    int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST_F(ZoneTest, TheSystemClockFindsTheMomentOfAWallClockAcrossTheChanges) {
    Zone("CET-1CEST,M3.5.0,M10.5.0/3"); // POSIX spelling of the rules of CHANGES_2024
    for (const WallCase& c : CHANGES_2024)
        EXPECT_EQ(SystemClock().AtWallClock(c.wall), c.shown) << c.what;
}

} // namespace
