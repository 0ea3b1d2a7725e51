#pragma once
// The persisted day counter: the current in-game day, counted from 1, stored under "Day".
#include <cstdint>

class GameProgress {
public:
    static constexpr const char* DAY_KEY = "Day";
    // The last day there is: thousands of years of play at a few minutes a day. A stored day beyond it
    // (or before day 1) comes from an outside edit.
    static constexpr int32_t MAX_DAY = 1000000;

    // Reads the stored day; 1 when none is stored. A stored day outside 1 to MAX_DAY is played as the
    // nearest of the two, with a warning; the store keeps it until the day next ends.
    GameProgress();

    int32_t Day() const { return day; }
    // Advances to the next day and stores it at once, so a finished day survives a crash before
    // its results are confirmed.
    void AddDay();

private:
    int32_t day;
};
