/*
 * Converts remote configuration values between text and typed forms, and dependency statuses to
 * and from their names. The numeric readers share one strict whole-text parser, and text that does
 * not fit gives zero or false instead of an error.
 */
#include "engine/services/ICloudServices.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
// Indexed by the numbers of DependencyStatus, so the order must follow the enum.
const char* const STATUS_NAMES[] = {"available",  "disabled",       "invalid",  "missing",
                                    "permission", "updateRequired", "updating", "other"};

// Whole-text number reading, the same in every locale.
template <class T> bool ReadWhole(const std::string& text, T& out) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> out;
    // Reaching the end proves nothing was left over: "12abc" is refused, and so is "4.0" when read
    // as an integer.
    return !text.empty() && !in.fail() && in.eof();
}
} // namespace

const char* DependencyStatusName(DependencyStatus s) {
    int i = static_cast<int>(s);
    return i >= 0 && i <= 7 ? STATUS_NAMES[i] : "other";
}

bool ParseDependencyStatus(std::string_view name, DependencyStatus& out) {
    for (int i = 0; i <= 7; ++i)
        if (name == STATUS_NAMES[i]) {
            out = static_cast<DependencyStatus>(i);
            return true;
        }
    return false;
}

int64_t RemoteValue::AsLong() const {
    long long whole = 0;
    if (ReadWhole(text, whole)) return whole;
    double d = 0;
    // Also catches integers too large for the first read: "99999999999999999999" becomes about
    // 1e20 and is clamped. Fractions are cut toward zero, so "4.9" gives 4.
    if (ReadWhole(text, d) && std::isfinite(d)) {
        // "4.0" from a server that writes every number as a float still reads as 4.
        if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
        if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(d);
    }
    return 0;
}

double RemoteValue::AsDouble() const {
    double d = 0;
    return ReadWhole(text, d) && std::isfinite(d) ? d : 0.0;
}

bool RemoteValue::AsBool() const {
    std::string t;
    for (char c : text)
        t += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return t == "true" || t == "1" || t == "yes" || t == "on" || t == "t" || t == "y";
}

// The JSON spelling does not depend on the locale, and 4.0 becomes "4.0", which AsLong still reads
// as 4.
void ICloudServices::SetDefault(const std::string& key, double value) {
    SetDefaultText(key, nlohmann::json(value).dump());
}

} // namespace engine
