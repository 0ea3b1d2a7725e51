#include "engine/services/SystemClock.h"

#include <ctime>

namespace engine {

LocalDateTime SystemClock::AtUnixSeconds(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return LocalDateTime::FromUnixSeconds(unixSeconds, 0);
    // The offset is what the local wall clock reads minus the instant, so no non-standard tm field
    // is needed.
    LocalDateTime wall;
    wall.year = local.tm_year + 1900;
    wall.month = local.tm_mon + 1;
    wall.day = local.tm_mday;
    wall.hour = local.tm_hour;
    wall.minute = local.tm_min;
    wall.second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second reads as :59
    int64_t offsetSeconds = wall.WallSeconds() - unixSeconds;
    // Offsets are whole minutes; rounding absorbs the clamped leap second.
    int64_t shifted = offsetSeconds + 30;
    wall.utcOffsetMinutes = static_cast<int>(shifted / 60 - (shifted % 60 < 0));
    return wall;
}

int SystemClock::UtcOffsetMinutesAt(int64_t unixSeconds) const {
    return AtUnixSeconds(unixSeconds).utcOffsetMinutes;
}

LocalDateTime SystemClock::Now() const {
    return AtUnixSeconds(static_cast<int64_t>(std::time(nullptr)));
}

} // namespace engine
