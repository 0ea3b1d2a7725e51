#pragma once
// A wall-clock date-time with the UTC offset it was read in: what the device's local clock shows.
// Whole seconds; fields are only meaningful when IsValid().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int utcOffsetMinutes = 0; // local minus UTC: +60 for UTC+01:00

    // The wall clock at `unixSeconds` in a zone `utcOffsetMinutes` ahead of UTC.
    static LocalDateTime FromUnixSeconds(int64_t unixSeconds, int utcOffsetMinutes = 0);
    // The instant, as seconds since 1970-01-01 00:00:00 UTC.
    int64_t ToUnixSeconds() const;
    // The wall clock read as if it were UTC (the offset ignored): for date and time-of-day arithmetic.
    int64_t WallSeconds() const;
    // Same offset, `seconds` later on the wall clock.
    LocalDateTime AddSeconds(int64_t seconds) const;
    // 0 = Sunday ... 6 = Saturday.
    int DayOfWeek() const;
    bool IsValid() const;

    // "2024-03-05T18:02:11+01:00" ("Z" for a zero offset).
    std::string ToIsoString() const;
    // Reads what ToIsoString writes (and "+00:00" for Z); nullopt for anything else.
    static std::optional<LocalDateTime> ParseIso(std::string_view text);

    // Field by field: the same instant read in two zones is not equal; compare ToUnixSeconds() for that.
    bool operator==(const LocalDateTime&) const = default;
};

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), and back.
int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(int64_t days, int& year, int& month, int& day);

} // namespace engine
