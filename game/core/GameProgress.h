#pragma once
// The persisted day counter: the current in-game day, counted from 1, stored under "Day".
#include <cstdint>

class GameProgress {
public:
    static constexpr const char* DAY_KEY = "Day";

    // Reads the stored day; 1 when none is stored. A stored value is used as it is.
    GameProgress();

    int32_t Day() const { return day; }
    // Advances to the next day and stores it at once, so a finished day survives a crash before
    // its results are confirmed.
    void AddDay();

private:
    int32_t day;
};
