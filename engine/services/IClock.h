#pragma once
// The device's local clock, behind an interface so tests can set the date and time zone.
#include <cstdint>

#include "engine/services/LocalDateTime.h"

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // The local date-time now, with the time zone's current UTC offset.
    virtual LocalDateTime Now() const = 0;
    // The time zone's UTC offset at an instant (local minus UTC, minutes).
    virtual int UtcOffsetMinutesAt(int64_t unixSeconds) const = 0;

    // The moment at which this zone's clocks show the wall clock of `wall` (its offset is ignored),
    // with the zone's offset then. A time that a change to summer time skips reads as the time that
    // far after the change (02:30 on that night is 03:30); a time shown twice when summer time ends
    // is its first showing.
    LocalDateTime AtWallClock(const LocalDateTime& wall) const;
};

} // namespace engine
