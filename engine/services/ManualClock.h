#pragma once
// A clock that reads what the test set: a local date-time that moves only when told to. Its zone
// keeps the offset of the time set, unless told that the offset changes at an instant (a
// daylight-saving change); the clock then follows the change as it is moved across it.
#include <optional>

#include "engine/services/IClock.h"

namespace engine {

class ManualClock : public IClock {
public:
    explicit ManualClock(LocalDateTime start = {2024, 3, 4, 10, 0, 0, 0}) : now(start) {}
    LocalDateTime Now() const override { return now; }
    int UtcOffsetMinutesAt(int64_t unixSeconds) const override {
        if (!change) return now.utcOffsetMinutes;
        return unixSeconds < change->at ? change->before : change->after;
    }

    // The instant of `t`, read in the zone.
    void Set(const LocalDateTime& t) { now = change ? Read(t.ToUnixSeconds()) : t; }
    void AdvanceSeconds(int64_t seconds) { now = Read(now.ToUnixSeconds() + seconds); }
    // The zone is `beforeMinutes` ahead of UTC until the instant `atUnixSeconds` and `afterMinutes`
    // from then on. The time already set is read in it again.
    void ChangeOffsetAt(int64_t atUnixSeconds, int beforeMinutes, int afterMinutes) {
        change = Change{atUnixSeconds, beforeMinutes, afterMinutes};
        now = Read(now.ToUnixSeconds());
    }

private:
    struct Change {
        int64_t at;
        int before, after;
    };
    LocalDateTime Read(int64_t unixSeconds) const {
        return LocalDateTime::FromUnixSeconds(unixSeconds, UtcOffsetMinutesAt(unixSeconds));
    }

    LocalDateTime now;
    std::optional<Change> change;
};

} // namespace engine
