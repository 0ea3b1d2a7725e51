#pragma once
// The real clock: the system time read in the system's time zone.
#include "engine/services/IClock.h"

namespace engine {

class SystemClock : public IClock {
public:
    LocalDateTime Now() const override;
    int UtcOffsetMinutesAt(int64_t unixSeconds) const override;
    // The wall clock of `unixSeconds` in the system's time zone (its offset at that instant).
    static LocalDateTime AtUnixSeconds(int64_t unixSeconds);
};

} // namespace engine
