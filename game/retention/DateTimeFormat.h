#pragma once
// The "dd.MM.yyyy HH:mm:ss" text of stored retention date-times (play sessions, reminder dates).
// Always ASCII digits with '.', ' ' and ':', whatever the device's locale, so a stored text reads
// back the same on every device.
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/LocalDateTime.h"

class DateTimeFormat {
public:
    static constexpr const char* PATTERN = "dd.MM.yyyy HH:mm:ss";

    // "05.03.2024 18:02:11": the wall clock only, no fraction, no time zone.
    static std::string Format(const engine::LocalDateTime& dateTime);
    // Reads exactly the pattern (every field zero-padded, a real calendar date); nullopt otherwise.
    // The result carries a zero UTC offset: the stored text has none (TimeManager::ReadBack gives
    // it the zone's).
    static std::optional<engine::LocalDateTime> Parse(std::string_view text);
};
