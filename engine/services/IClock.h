#pragma once
// The device's local clock, behind an interface so tests can set the date and time zone.
#include "engine/services/LocalDateTime.h"

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // The local date-time now, with the time zone's current UTC offset.
    virtual LocalDateTime Now() const = 0;
};

} // namespace engine
