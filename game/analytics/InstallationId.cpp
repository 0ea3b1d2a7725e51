/*
 * Produces a random text of 32 hexadecimal digits and keeps it in the player preferences, so that
 * later launches return the same one. Get is the usual entry: it reads the stored text, lets
 * IsValid judge it, and falls back on Make when there is none or it is malformed.
 */
#include "game/analytics/InstallationId.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

bool InstallationId::IsValid(const std::string& id) {
    if (id.size() != static_cast<size_t>(LENGTH)) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string InstallationId::Make() {
    static const char* digits = "0123456789abcdef";
    // Not the game's shared generator: that one is seeded for exact replays, and two installations
    // must never draw the same identifier.
    std::random_device device;
    std::string id;
    id.reserve(LENGTH);
    // One 32-bit word gives eight digits, lowest four bits first, so 32 digits take four words.
    // The inner size test would cut the last word short if LENGTH were not a multiple of eight.
    while (id.size() < static_cast<size_t>(LENGTH)) {
        uint32_t word = device();
        for (int i = 0; i < 8 && id.size() < static_cast<size_t>(LENGTH); ++i, word >>= 4)
            id += digits[word & 15];
    }
    return id;
}

std::string InstallationId::Get() {
    if (PlayerPrefs::HasKey(INSTALLATION_ID_KEY)) {
        std::string stored = PlayerPrefs::GetString(INSTALLATION_ID_KEY);
        if (IsValid(stored)) return stored;
        engine::Log::Warning(
            std::string("preferences: \"") + INSTALLATION_ID_KEY + "\" holds \"" + stored +
            "\", not 32 hexadecimal digits (or not a text); a new installation id replaces it");
    }
    std::string id = Make();
    // Stored before it is returned; otherwise the next call would make a different identifier.
    PlayerPrefs::SetString(INSTALLATION_ID_KEY, id);
    PlayerPrefs::Save();
    return id;
}
