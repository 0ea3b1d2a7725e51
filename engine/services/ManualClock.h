#pragma once
// A clock that reads what the test set: a fixed local date-time that moves only when told to.
#include "engine/services/IClock.h"

namespace engine {

class ManualClock : public IClock {
public:
    explicit ManualClock(LocalDateTime start = {2024, 3, 4, 10, 0, 0, 0}) : now(start) {}
    LocalDateTime Now() const override { return now; }
    void Set(const LocalDateTime& t) { now = t; }
    void AdvanceSeconds(int64_t seconds) { now = now.AddSeconds(seconds); }

private:
    LocalDateTime now;
};

} // namespace engine
