/*
 * Reads the device clock, moves it ahead by a stored number of days and does date arithmetic on
 * the result. The shift is fetched from the preferences at each use, so a change counts from the
 * next reading. Difference and Add work on wall-clock seconds, while Elapsed compares real
 * instants and needs correct offsets, which ReadBack restores to stored times.
 */
#include "game/retention/TimeManager.h"

#include <cmath>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"

using engine::LocalDateTime;

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;

int64_t ShiftSeconds() {
    return static_cast<int64_t>(engine::PlayerPrefs::GetInt(TimeManager::CHEAT_DAYS, 0)) * SECONDS_PER_DAY;
}

LocalDateTime AtHourOnOrAfter(int hour, int beforeHour) {
    LocalDateTime now = TimeManager::GetLocalTime();
    LocalDateTime day = TimeManager::DateOf(now);
    // The hour itself already counts as passed: with 6 and 6, 05:59 gives 06:00 today, but
    // 06:00:00 gives 06:00 tomorrow.
    if (now.hour >= beforeHour) day = TimeManager::Add(day, TimeSpan(SECONDS_PER_DAY));
    return TimeManager::Add(day, TimeSpan(hour * 3600));
}

} // namespace

LocalDateTime TimeManager::GetUtcNow() {
    return LocalDateTime::FromUnixSeconds(engine::Services::Clock().Now().ToUnixSeconds() + ShiftSeconds(),
                                          0);
}

TimeSpan TimeManager::GetLocalTimeOffset() {
    return TimeSpan(static_cast<int64_t>(engine::Services::Clock().Now().utcOffsetMinutes) * 60);
}

LocalDateTime TimeManager::GetLocalTime() {
    // One reading of the clock, so the instant and its offset belong together.
    LocalDateTime now = engine::Services::Clock().Now();
    // The offset is the one at the real instant, even if the shifted date falls across a
    // daylight-saving change; ReadBack relies on this.
    return LocalDateTime::FromUnixSeconds(now.ToUnixSeconds() + ShiftSeconds(), now.utcOffsetMinutes);
}

LocalDateTime TimeManager::GetToday() {
    return DateOf(GetLocalTime());
}

bool TimeManager::IsWeekend(const LocalDateTime& dateTime) {
    int day = dateTime.DayOfWeek();
    return day == 0 || day == 6;
}

LocalDateTime TimeManager::AddDaysToLocalTime(double val) {
    // Half a day, 0.5, becomes 43200 seconds; a negative value goes back in time.
    return Add(GetLocalTime(), TimeSpan(static_cast<int64_t>(std::llround(val * SECONDS_PER_DAY))));
}

LocalDateTime TimeManager::Get1AM() {
    return AtHourOnOrAfter(1, 1);
}

LocalDateTime TimeManager::Get6AM() {
    return AtHourOnOrAfter(6, 6);
}

int64_t TimeManager::GetUnixTimeSeconds(const LocalDateTime& dateTime) {
    return dateTime.WallSeconds();
}

LocalDateTime TimeManager::GetDateTimeFromUnixSeconds(int64_t val) {
    return LocalDateTime::FromUnixSeconds(val, 0);
}

void TimeManager::AddCheatDays() {
    engine::PlayerPrefs::SetInt(CHEAT_DAYS, engine::PlayerPrefs::GetInt(CHEAT_DAYS, 0) + 1);
}

TimeSpan TimeManager::Difference(const LocalDateTime& later, const LocalDateTime& earlier) {
    return TimeSpan(later.WallSeconds() - earlier.WallSeconds());
}

LocalDateTime TimeManager::Add(const LocalDateTime& dateTime, TimeSpan span) {
    // Offset 0 keeps the zone out of the sum and lets the date roll over: 23:30 plus 3600 seconds
    // is 00:30 the next day.
    LocalDateTime out = LocalDateTime::FromUnixSeconds(dateTime.WallSeconds() + span.count(), 0);
    out.utcOffsetMinutes = dateTime.utcOffsetMinutes;
    return out;
}

LocalDateTime TimeManager::DateOf(const LocalDateTime& dateTime) {
    LocalDateTime out = dateTime;
    out.hour = out.minute = out.second = 0;
    return out;
}

TimeSpan TimeManager::TimeOfDay(const LocalDateTime& dateTime) {
    return TimeSpan(dateTime.hour * 3600 + dateTime.minute * 60 + dateTime.second);
}

bool TimeManager::SameDate(const LocalDateTime& a, const LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

LocalDateTime TimeManager::ReadBack(const LocalDateTime& stored) {
    // With a shift of 2 days, a stored 12 June is looked up as 10 June, the day the device really
    // had; only the offset is taken from there.
    LocalDateTime real = Add(stored, TimeSpan(-ShiftSeconds()));
    LocalDateTime out = stored;
    out.utcOffsetMinutes = engine::Services::Clock().AtWallClock(real).utcOffsetMinutes;
    return out;
}

TimeSpan TimeManager::Elapsed(const LocalDateTime& later, const LocalDateTime& earlier) {
    // From 01:30 at +60 minutes to 03:30 at 0 is 10800 seconds here, but 7200 by Difference.
    return TimeSpan(later.ToUnixSeconds() - earlier.ToUnixSeconds());
}
