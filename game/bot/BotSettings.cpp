/*
 * Converts the player's profile between its comma-separated text and the settings fields. Reading
 * edits a copy item by item and stores it only once the whole text has passed; writing uses the
 * same key table, so both directions agree on the names.
 */
#include "game/bot/BotSettings.h"

#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>

namespace {

// Indexed by Source, so the order must match that enum: entry i names miss[i].
constexpr const char* SOURCE_KEYS[BotSettings::SOURCE_COUNT] = {"miss.face", "miss.xray", "miss.thermometer",
                                                                "miss.lungs"};

bool ReadChance(const std::string& value, float& out) {
    // Read the "C" way whatever the locale; the whole text must be the number.
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // "0.25x" stops at the x before the end of the text and is refused, as is 1.5 for its range.
    if (in.fail() || !in.eof() || !std::isfinite(v) || v < 0 || v > 1) return false;
    out = static_cast<float>(v);
    return true;
}

} // namespace

bool BotSettings::ApplyProfile(const std::string& text, std::string& error) {
    // Starting from the current values, keys the text leaves out keep theirs; a repeated key takes
    // its last value.
    BotSettings next = *this;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        // Stray commas are harmless: "ads=1,,seed=7," holds two items.
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        if (eq == std::string::npos || value.empty()) {
            error = "'" + item + "' is not key=value";
            return false;
        }
        bool known = false, good = false;
        for (int i = 0; i < SOURCE_COUNT; ++i)
            if (key == SOURCE_KEYS[i]) {
                known = true;
                good = ReadChance(value, next.miss[i]);
                if (!good) error = key + " expects a chance from 0 to 1, got '" + value + "'";
            }
        if (key == "ads" || key == "saves") {
            known = true;
            good = value == "0" || value == "1";
            (key == "ads" ? next.watchesAds : next.savesForTools) = value == "1";
            if (!good) error = key + " expects 0 or 1, got '" + value + "'";
        } else if (key == "seed") {
            known = true;
            const char* end = value.data() + value.size();
            auto [ptr, ec] = std::from_chars(value.data(), end, next.profileSeed);
            // A minus sign, trailing characters or a value too large for 64 bits all fail here.
            good = ec == std::errc() && ptr == end;
            if (!good) error = "seed expects a whole number from 0, got '" + value + "'";
        }
        if (!known) {
            error = "unknown key '" + key + "' (miss.face, miss.xray, miss.thermometer, miss.lungs, ads, saves, seed)";
            return false;
        }
        if (!good) return false;
    }
    *this = next;
    return true;
}

std::string BotSettings::ProfileText() const {
    std::ostringstream out;
    // A decimal comma would be split as an item separator when read back.
    out.imbue(std::locale::classic());
    for (int i = 0; i < SOURCE_COUNT; ++i)
        out << SOURCE_KEYS[i] << '=' << miss[i] << ',';
    out << "ads=" << (watchesAds ? 1 : 0) << ",saves=" << (savesForTools ? 1 : 0) << ",seed=" << profileSeed;
    return out.str();
}
