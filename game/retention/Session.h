#pragma once
// One play session on the local clock of TimeManager::GetLocalTime().
#include "engine/services/LocalDateTime.h"
#include "game/retention/TimeManager.h"

struct Session {
    // The smallest date-time: the End of a session that has not been closed yet.
    static constexpr engine::LocalDateTime MIN_DATE_TIME{1, 1, 1, 0, 0, 0, 0};

    engine::LocalDateTime Start;
    // When the application last went to the background or quit during the session.
    engine::LocalDateTime End = MIN_DATE_TIME;

    TimeSpan Duration() const { return TimeManager::Difference(End, Start); }
};
