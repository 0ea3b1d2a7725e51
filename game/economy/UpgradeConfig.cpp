/*
 * Holds the conversions around an upgrade entry: its localized texts, the content names of the two
 * enumerations, and the whole seats in an amount. The name tables serve both directions, so a name
 * that is printed also parses back to the same member.
 */
#include "game/economy/UpgradeConfig.h"

#include <cmath>
#include <limits>

#include "game/ui/LocalizationManager.h"

namespace {
// The position in each table is the enumeration's numeric value, so the order must follow the enum
// declarations. A new member needs its name at the matching index.
const char* const FEATURE_NAMES[] = {"XRayVision", "TemperatureScanner", "LungsScanner", "EvacuationSlots"};
const char* const ENHANCEMENT_NAMES[] = {"Range", "Area", "UltravioletEnhancement", "PulseEnhancement",
                                         "EvacSlotsEnhancement"};
constexpr int FEATURE_COUNT = sizeof(FEATURE_NAMES) / sizeof(FEATURE_NAMES[0]);
constexpr int ENHANCEMENT_COUNT = sizeof(ENHANCEMENT_NAMES) / sizeof(ENHANCEMENT_NAMES[0]);
} // namespace

std::string ShownName(const UpgradeConfig& upgrade) {
    return LocalizationManager::GetLocalizationOr("upgradeName_" + upgrade.name, upgrade.upgradeName);
}

std::string ShownDescription(const UpgradeConfig& upgrade) {
    return LocalizationManager::GetLocalizationOr("upgradeDescription_" + upgrade.name, upgrade.description);
}

const char* FeatureTypeName(FeatureType f) {
    int i = static_cast<int>(f);
    return i >= 0 && i < FEATURE_COUNT ? FEATURE_NAMES[i] : "";
}

const char* EnhancementTypeName(EnhancementType e) {
    int i = static_cast<int>(e);
    return i >= 0 && i < ENHANCEMENT_COUNT ? ENHANCEMENT_NAMES[i] : "";
}

// The match is exact and case-sensitive; when nothing matches, out is left untouched.
bool TryParseFeatureType(const std::string& text, FeatureType& out) {
    for (int i = 0; i < FEATURE_COUNT; ++i)
        if (text == FEATURE_NAMES[i]) {
            out = static_cast<FeatureType>(i);
            return true;
        }
    return false;
}

bool TryParseEnhancementType(const std::string& text, EnhancementType& out) {
    for (int i = 0; i < ENHANCEMENT_COUNT; ++i)
        if (text == ENHANCEMENT_NAMES[i]) {
            out = static_cast<EnhancementType>(i);
            return true;
        }
    return false;
}

// The limits are tested before the cast, because converting an out-of-range floating value to an
// integer is undefined. So 3e9 gives 2147483647, -0.5 gives -1 and NaN gives 0.
int32_t WholeSeats(float amount) {
    double seats = std::floor(static_cast<double>(amount));
    if (std::isnan(seats)) return 0;
    if (seats >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (seats <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(seats);
}
