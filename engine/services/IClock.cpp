#include "engine/services/IClock.h"

namespace engine {

LocalDateTime IClock::AtWallClock(const LocalDateTime& wall) const {
    const int64_t w = wall.WallSeconds();
    // The offsets a day either side bracket any change near `wall`: zones change at most once a day.
    constexpr int64_t DAY = 86400;
    const int earlier = UtcOffsetMinutesAt(w - DAY);
    const int later = UtcOffsetMinutesAt(w + DAY);
    bool found = false;
    int64_t first = 0;
    for (int offset : {earlier, later}) {
        const int64_t instant = w - int64_t{offset} * 60;
        if (UtcOffsetMinutesAt(instant) != offset) continue; // the zone does not show `wall` with it
        if (!found || instant < first) first = instant;
        found = true;
    }
    // Shown by neither offset: skipped by the change. Read with the offset before it, that instant
    // already shows the later offset, `later - earlier` minutes on.
    if (!found) first = w - int64_t{earlier} * 60;
    return LocalDateTime::FromUnixSeconds(first, UtcOffsetMinutesAt(first));
}

} // namespace engine
