// The local clock with its day shift, the calendar helpers, and the stored date-time text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/ManualClock.h"
#include "engine/services/Services.h"
#include "game/retention/DateTimeFormat.h"
#include "game/retention/TimeManager.h"

using engine::LocalDateTime;

namespace {

// Checks TimeManager against a settable clock and in-memory preferences, then DateTimeFormat in
// plain tests that need neither. The fixture installs clock and preferences before each test, and
// a test shifts the readings by moving the clock or by changing the "CheatDays" count. Expected
// values are built with At, whose last argument is the offset from UTC in minutes, so 120 means
// UTC+02:00.
LocalDateTime At(int year, int month, int day, int hour, int minute = 0, int second = 0, int offset = 0) {
    return LocalDateTime{year, month, day, hour, minute, second, offset};
}

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests that expect unshifted dates need "CheatDays" to be absent here; a count left from
        // another test would move them.
        engine::PlayerPrefs::OpenInMemory();
        SetNow(At(2024, 3, 5, 18, 2, 11, 120)); // Tuesday, UTC+02:00
    }
    void SetNow(const LocalDateTime& t) {
        auto c = std::make_unique<engine::ManualClock>(t);
        // The raw pointer has to be taken before the move below, which leaves c empty. It does not
        // own the clock, so each SetNow must refresh it.
        clock = c.get();
        engine::Services::SetClock(std::move(c));
    }
    engine::ManualClock* clock = nullptr;
};

TEST_F(TimeManagerTest, LocalTimeIsTheDeviceClockWhenNoDaysAreAdded) {
    EXPECT_EQ(TimeManager::GetLocalTime(), At(2024, 3, 5, 18, 2, 11, 120));
    // 18:02:11 less 120 minutes is 16:02:11, and the result carries offset 0.
    EXPECT_EQ(TimeManager::GetUtcNow(), At(2024, 3, 5, 16, 2, 11, 0));
    // The span counts seconds: 120 minutes * 60 = 7200.
    EXPECT_EQ(TimeManager::GetLocalTimeOffset(), TimeSpan(7200));
    EXPECT_EQ(TimeManager::GetToday(), At(2024, 3, 5, 0, 0, 0, 120));
}

TEST_F(TimeManagerTest, CheatDaysMoveUtcAndLocalTimeButNotTheOffset) {
    engine::PlayerPrefs::SetInt("CheatDays", 2);
    EXPECT_EQ(TimeManager::GetUtcNow(), At(2024, 3, 7, 16, 2, 11, 0));
    EXPECT_EQ(TimeManager::GetLocalTime(), At(2024, 3, 7, 18, 2, 11, 120));
    EXPECT_EQ(TimeManager::GetLocalTimeOffset(), TimeSpan(7200));
    EXPECT_EQ(TimeManager::GetToday(), At(2024, 3, 7, 0, 0, 0, 120));
}

TEST_F(TimeManagerTest, AddCheatDaysShiftsTheNextReadingByOneDay) {
    TimeManager::AddCheatDays();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CheatDays"), 1);
    EXPECT_EQ(TimeManager::GetLocalTime(), At(2024, 3, 6, 18, 2, 11, 120));
    TimeManager::AddCheatDays();
    EXPECT_EQ(TimeManager::GetLocalTime(), At(2024, 3, 7, 18, 2, 11, 120));
}

TEST_F(TimeManagerTest, ACheatDaysTextIsNotAShift) {
    // The value is stored as text, so the integer reading must not pick it up as three days; the
    // date stays 5 March.
    engine::PlayerPrefs::SetString("CheatDays", "3");
    EXPECT_EQ(TimeManager::GetLocalTime(), At(2024, 3, 5, 18, 2, 11, 120));
}

TEST_F(TimeManagerTest, LocalTimeFollowsTheZoneOfTheRealInstant) {
    // Same instant, read in a zone behind UTC: the local wall clock is that zone's.
    SetNow(At(2024, 3, 5, 11, 2, 11, -300));
    engine::PlayerPrefs::SetInt("CheatDays", 1);
    // 11:02:11 plus 300 minutes is 16:02:11 UTC, and the one added day turns 5 March into 6 March.
    EXPECT_EQ(TimeManager::GetUtcNow(), At(2024, 3, 6, 16, 2, 11, 0));
    EXPECT_EQ(TimeManager::GetLocalTime(), At(2024, 3, 6, 11, 2, 11, -300));
    EXPECT_EQ(TimeManager::GetLocalTimeOffset(), TimeSpan(-18000));
}

TEST_F(TimeManagerTest, WeekendIsSaturdayAndSunday) {
    // 4 March 2024 is a Monday, so the table runs through a whole week and into the next Monday.
    struct Case {
        int day;
        bool weekend;
    } cases[] = {{4, false}, {5, false}, {6, false}, {7, false},
                 {8, false}, {9, true},  {10, true}, {11, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TimeManager::IsWeekend(At(2024, 3, c.day, 12)), c.weekend) << c.day;
    EXPECT_TRUE(TimeManager::IsWeekend(At(2024, 3, 9, 23, 59, 59, 600)));
}

TEST_F(TimeManagerTest, OneAndSixInTheMorningAreTodayOnlyBeforeThatHour) {
    // Each case is read at half past the hour. At 01:30 one o'clock has passed and moves to the
    // 6th, while six o'clock is still ahead on the 5th.
    struct Case {
        int hour;
        int oneAmDay;
        int sixAmDay;
    } cases[] = {{0, 5, 5}, {1, 6, 5}, {5, 6, 5}, {6, 6, 6}, {23, 6, 6}};
    for (const Case& c : cases) {
        clock->Set(At(2024, 3, 5, c.hour, 30, 0, 120));
        EXPECT_EQ(TimeManager::Get1AM(), At(2024, 3, c.oneAmDay, 1, 0, 0, 120)) << "hour " << c.hour;
        EXPECT_EQ(TimeManager::Get6AM(), At(2024, 3, c.sixAmDay, 6, 0, 0, 120)) << "hour " << c.hour;
    }
    // At 22:00 six o'clock has passed, so the added day must carry into the next month and year.
    clock->Set(At(2024, 12, 31, 22, 0, 0, 120));
    EXPECT_EQ(TimeManager::Get6AM(), At(2025, 1, 1, 6, 0, 0, 120));
}

TEST_F(TimeManagerTest, UnixSecondsReadTheWallClockAsUtc) {
    EXPECT_EQ(TimeManager::GetUnixTimeSeconds(At(1970, 1, 1, 0)), 0);
    // The offset is not applied: 18:02:11 counts as 18:02:11 UTC.
    EXPECT_EQ(TimeManager::GetUnixTimeSeconds(At(2024, 3, 5, 18, 2, 11, 120)), 1709661731);
    // The way back always gives offset 0, so the 120 minutes are not recovered.
    EXPECT_EQ(TimeManager::GetDateTimeFromUnixSeconds(1709661731), At(2024, 3, 5, 18, 2, 11, 0));
}

TEST_F(TimeManagerTest, AddDaysTakesFractions) {
    // 1.5 days are 36 hours: 18:02:11 on the 5th becomes 06:02:11 on the 7th.
    EXPECT_EQ(TimeManager::AddDaysToLocalTime(1.5), At(2024, 3, 7, 6, 2, 11, 120));
    EXPECT_EQ(TimeManager::AddDaysToLocalTime(-0.25), At(2024, 3, 5, 12, 2, 11, 120));
}

TEST(DateTimeFormatTest, WritesTwoDigitFieldsAndAFourDigitYear) {
    EXPECT_EQ(DateTimeFormat::Format(At(2024, 3, 5, 18, 2, 11)), "05.03.2024 18:02:11");
    // The offset of 120 leaves no trace in the text.
    EXPECT_EQ(DateTimeFormat::Format(At(2099, 12, 31, 23, 59, 59, 120)), "31.12.2099 23:59:59");
    EXPECT_EQ(DateTimeFormat::Format(At(1, 1, 1, 0)), "01.01.0001 00:00:00");
}

TEST(DateTimeFormatTest, ReadsBackWhatItWritesWithoutAnOffset) {
    auto t = DateTimeFormat::Parse("05.03.2024 18:02:11");
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, At(2024, 3, 5, 18, 2, 11, 0));
    // The leap day is accepted for 2024; the same day in 2023 is among the rejected texts below.
    EXPECT_EQ(DateTimeFormat::Parse("29.02.2024 00:00:00"), At(2024, 2, 29, 0));
}

TEST(DateTimeFormatTest, RejectsAnythingOutsideThePattern) {
    const char* bad[] = {
        "",
        "5.03.2024 18:02:11",    // unpadded day
        "05.3.2024 18:02:11",    // unpadded month
        "05.03.24 18:02:11",     // two-digit year
        "05.03.2024 18:02",      // no seconds
        "05.03.2024 18:02:11 ",  // trailing blank
        "05.03.2024 18:02:11.5", // fraction
        "05/03/2024 18:02:11",   // other separators
        "05.03.2024T18:02:11",
        "2024-03-05T18:02:11Z",
        "31.02.2024 10:00:00", // no such day
        "29.02.2023 10:00:00",
        "05.13.2024 10:00:00",
        "05.03.2024 24:00:00",
        "05.03.2024 18:60:00",
        "05.03.2024 18:02:60",
        "0a.03.2024 18:02:11",
    };
    // Quotes around the text make the empty entry and the trailing blank visible in a failure.
    for (const char* text : bad)
        EXPECT_FALSE(DateTimeFormat::Parse(text)) << '"' << text << '"';
}

} // namespace
