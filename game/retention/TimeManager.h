#pragma once
// The game's local clock: the device's time read through engine::Services::Clock(), shifted ahead by
// the whole days stored under "CheatDays". Play sessions and reminders use it instead of the system
// clock. Class-wide operations only; the shift is the only state and it lives in the store.
#include <chrono>
#include <cstdint>

#include "engine/services/LocalDateTime.h"

// A length of time, whole seconds.
using TimeSpan = std::chrono::seconds;

class TimeManager {
public:
    static constexpr const char* CHEAT_DAYS = "CheatDays";

    // The device's current UTC date-time plus the "CheatDays" shift (zero UTC offset).
    static engine::LocalDateTime GetUtcNow();
    // The UTC offset of the device's time zone at the real current instant (never shifted).
    static TimeSpan GetLocalTimeOffset();
    // GetUtcNow() + GetLocalTimeOffset(), carrying that offset: the clock of sessions and reminders.
    static engine::LocalDateTime GetLocalTime();
    // 00:00:00 of GetLocalTime()'s date.
    static engine::LocalDateTime GetToday();
    static bool IsWeekend(const engine::LocalDateTime& dateTime);
    // GetLocalTime() plus `val` days (fractions allowed; rounded to the nearest second).
    static engine::LocalDateTime AddDaysToLocalTime(double val);
    // 01:00:00 today while the local hour is 0, else 01:00:00 tomorrow.
    static engine::LocalDateTime Get1AM();
    // 06:00:00 today while the local hour is below 6, else 06:00:00 tomorrow.
    static engine::LocalDateTime Get6AM();
    // Whole seconds since 1970-01-01 00:00:00, reading the date-time's wall clock as UTC.
    static int64_t GetUnixTimeSeconds(const engine::LocalDateTime& dateTime);
    static engine::LocalDateTime GetDateTimeFromUnixSeconds(int64_t val);
    // One more day of shift, from the next reading on.
    static void AddCheatDays();

    // Wall-clock helpers shared by sessions and reminders: the offset field plays no part (Add keeps it).
    static TimeSpan Difference(const engine::LocalDateTime& later, const engine::LocalDateTime& earlier);
    static engine::LocalDateTime Add(const engine::LocalDateTime& dateTime, TimeSpan span);
    static engine::LocalDateTime DateOf(const engine::LocalDateTime& dateTime);
    static TimeSpan TimeOfDay(const engine::LocalDateTime& dateTime);
    static bool SameDate(const engine::LocalDateTime& a, const engine::LocalDateTime& b);

    // A date-time read back from its stored text, which has no offset, given the offset the clock had
    // when it showed that time (the zone's offset then, found on the unshifted clock).
    static engine::LocalDateTime ReadBack(const engine::LocalDateTime& stored);
    // The real time from `earlier` to `later`, each carrying its offset (a reading of GetLocalTime()
    // or a ReadBack): an hour that a daylight-saving change skips or repeats counts as it passed.
    static TimeSpan Elapsed(const engine::LocalDateTime& later, const engine::LocalDateTime& earlier);
};
