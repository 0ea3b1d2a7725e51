#pragma once
// Reads a preference store the way a checker must: straight from SQLite, read-only, after its
// integrity check, without going through the game's store code.
#include <filesystem>
#include <string>

#include "tools/crash/LedgerCheck.h"

namespace crash {

// False with `error` when the file exists but does not open, fails its integrity check, or holds
// values of the wrong type under the game's keys. A missing file is a new player's store.
bool ReadStore(const std::filesystem::path& file, StoreState& out, std::string& error);

} // namespace crash
