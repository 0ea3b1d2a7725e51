/*
 * Converts between Unix seconds, calendar fields with a UTC offset, and ISO 8601 text. The
 * calendar work rests on a day count from 1970-01-01: DaysFromCivil and CivilFromDays are
 * inverses, and the instant, the weekday and shifted times are derived from them. Arithmetic goes
 * through Unix seconds and back, so carries over minutes, months and years need no code of their
 * own. Only ParseIso checks its result with IsValid; the other conversions take the fields as they
 * are.
 */
#include "engine/services/LocalDateTime.h"

#include <cstdio>

namespace engine {

namespace {
// Rounds down where C++ division rounds toward zero: FloorDiv(-1, 86400) is -1, so one second
// before 1970 falls on the previous day.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ReadDigits(std::string_view text, size_t at, size_t count, int& out) {
    if (at + count > text.size()) return false;
    int v = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = text[at + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}
} // namespace

// Howard Hinnant's civil-calendar algorithms.
int64_t DaysFromCivil(int year, int month, int day) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
    // 146097 + 135080 - 719468 gives 0.
    int64_t y = static_cast<int64_t>(year) - (month <= 2);
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int& year, int& month, int& day) {
    days += 719468;
    int64_t era = FloorDiv(days, 146097);
    int64_t doe = days - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

LocalDateTime LocalDateTime::FromUnixSeconds(int64_t unixSeconds, int offsetMinutes) {
    int64_t wall = unixSeconds + static_cast<int64_t>(offsetMinutes) * 60;
    int64_t days = FloorDiv(wall, 86400);
    int64_t rest = wall - days * 86400;
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    t.utcOffsetMinutes = offsetMinutes;
    return t;
}

int64_t LocalDateTime::WallSeconds() const {
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

int64_t LocalDateTime::ToUnixSeconds() const {
    return WallSeconds() - static_cast<int64_t>(utcOffsetMinutes) * 60;
}

LocalDateTime LocalDateTime::AddSeconds(int64_t seconds) const {
    return FromUnixSeconds(ToUnixSeconds() + seconds, utcOffsetMinutes);
}

int LocalDateTime::DayOfWeek() const {
    int64_t d = DaysFromCivil(year, month, day); // 1970-01-01 was a Thursday
    // The remainder can be negative, so 7 is added before the shift to Thursday: day -1 gives (-1
    // + 7 + 4) % 7 = 3, a Wednesday.
    return static_cast<int>(((d % 7) + 7 + 4) % 7);
}

// The month is checked before DaysInMonth uses it as a table index.
bool LocalDateTime::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60 && utcOffsetMinutes > -24 * 60 && utcOffsetMinutes < 24 * 60;
}

std::string LocalDateTime::ToIsoString() const {
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                          second);
    std::string out(buf, static_cast<size_t>(n));
    if (utcOffsetMinutes == 0) return out + "Z";
    int off = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", utcOffsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return out + buf;
}

std::optional<LocalDateTime> LocalDateTime::ParseIso(std::string_view s) {
    LocalDateTime t;
    // The length test comes first because the fixed positions are read without further checks.
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    if (!ReadDigits(s, 0, 4, t.year) || !ReadDigits(s, 5, 2, t.month) || !ReadDigits(s, 8, 2, t.day) ||
        !ReadDigits(s, 11, 2, t.hour) || !ReadDigits(s, 14, 2, t.minute) || !ReadDigits(s, 17, 2, t.second))
        return std::nullopt;
    if (s.size() == 20 && s[19] == 'Z') {
        t.utcOffsetMinutes = 0;
    } else if (s.size() == 25 && (s[19] == '+' || s[19] == '-') && s[22] == ':') {
        int h = 0, m = 0;
        // Hours are not limited here: an offset of 24:00 becomes 1440 minutes, which IsValid
        // rejects.
        if (!ReadDigits(s, 20, 2, h) || !ReadDigits(s, 23, 2, m) || m >= 60) return std::nullopt;
        t.utcOffsetMinutes = (h * 60 + m) * (s[19] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    if (!t.IsValid()) return std::nullopt;
    return t;
}

} // namespace engine
