#include "game/core/GameProgress.h"

#include <limits>

#include "engine/prefs/PlayerPrefs.h"

GameProgress::GameProgress() : day(engine::PlayerPrefs::GetInt(DAY_KEY, 1)) {}

void GameProgress::AddDay() {
    // A stored day is taken unchecked, so a damaged store may hold the largest value; stay there
    // rather than overflow.
    if (day < std::numeric_limits<int32_t>::max()) day = day + 1;
    engine::PlayerPrefs::SetInt(DAY_KEY, day);
    engine::PlayerPrefs::Save();
}
