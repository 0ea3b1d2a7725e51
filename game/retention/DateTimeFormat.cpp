/*
 * Converts date-times to and from one fixed 19-character text. Parse checks the length and
 * separators first, then has ReadDigits take each field by position, and lets IsValid refuse
 * impossible dates last.
 */
#include "game/retention/DateTimeFormat.h"

#include <cstdio>

namespace {

// Does no bounds check, so Parse must have established the length first. `out` keeps its old value
// when a non-digit turns up.
bool ReadDigits(std::string_view text, size_t at, size_t count, int& out) {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}

} // namespace

std::string DateTimeFormat::Format(const engine::LocalDateTime& t) {
    // Six ints of at most 11 characters plus five separators make 71, so the text always fits.
    char buf[80];
    int n = std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                          t.minute, t.second);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

std::optional<engine::LocalDateTime> DateTimeFormat::Parse(std::string_view s) {
    // dd.MM.yyyy HH:mm:ss
    // 0123456789012345678
    if (s.size() != 19 || s[2] != '.' || s[5] != '.' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    engine::LocalDateTime t;
    if (!ReadDigits(s, 0, 2, t.day) || !ReadDigits(s, 3, 2, t.month) || !ReadDigits(s, 6, 4, t.year) ||
        !ReadDigits(s, 11, 2, t.hour) || !ReadDigits(s, 14, 2, t.minute) || !ReadDigits(s, 17, 2, t.second))
        return std::nullopt;
    t.utcOffsetMinutes = 0;
    if (!t.IsValid()) return std::nullopt;
    return t;
}
