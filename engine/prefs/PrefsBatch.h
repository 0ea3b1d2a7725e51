#pragma once
// Groups preference writes that must land together (a purchase: money and the bought upgrade).
//   { engine::PrefsBatch batch; SetInt("Money", m); SetInt("Upgrade_X", 1); PlayerPrefs::Save(); }
// While a batch is alive Save() is deferred; when the outermost batch ends, one commit lands every
// write made inside it. A batch left by an exception undoes the writes made inside it instead.
#include <exception>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

class PrefsBatch {
public:
    PrefsBatch() : generation(PlayerPrefs::BeginBatch()), exceptionsAtStart(std::uncaught_exceptions()) {}
    ~PrefsBatch() { PlayerPrefs::EndBatch(generation, std::uncaught_exceptions() > exceptionsAtStart); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

private:
    unsigned generation;
    int exceptionsAtStart;
};

} // namespace engine
