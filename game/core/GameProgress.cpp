/*
 * Reads the stored day once at construction, brought into the playable range, after which AddDay
 * alone changes it and writes it back.
 */
#include "game/core/GameProgress.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {
int32_t StoredDay() {
    const int32_t stored = engine::PlayerPrefs::GetInt(GameProgress::DAY_KEY, 1);
    if (stored >= 1 && stored <= GameProgress::MAX_DAY) return stored;
    // A stored 0 plays as day 1 and a stored 2000000 as day 1000000.
    const int32_t played = stored < 1 ? 1 : GameProgress::MAX_DAY;
    engine::Log::Warning(std::string("preference \"") + GameProgress::DAY_KEY + "\" holds " + std::to_string(stored) +
                         ", outside 1 to " + std::to_string(GameProgress::MAX_DAY) + "; playing day " +
                         std::to_string(played));
    return played;
}
} // namespace

GameProgress::GameProgress() : day(StoredDay()) {}

void GameProgress::AddDay() {
    // The last day stays the last: the counter never runs past it.
    if (day < MAX_DAY) day = day + 1;
    // Written even on the last day, which also replaces an out-of-range stored value.
    engine::PlayerPrefs::SetInt(DAY_KEY, day);
    engine::PlayerPrefs::Save();
}
