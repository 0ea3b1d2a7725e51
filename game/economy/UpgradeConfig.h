#pragma once
// One entry of the upgrade catalogue. `name` (the asset name) is its identity in the store.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/clients/Symptom.h"

enum class FeatureType : int32_t {
    XRayVision = 0,
    TemperatureScanner = 1,
    LungsScanner = 2,
    EvacuationSlots = 3
};

enum class EnhancementType : int32_t {
    Range = 0,
    Area = 1,
    UltravioletEnhancement = 2,
    PulseEnhancement = 3,
    EvacSlotsEnhancement = 4,
};

class UpgradeConfig {
public:
    std::string name; // asset name: the key "Upgrade_" + name
    // Content names the picture by texture name; the scene assembly resolves it into `icon`.
    std::string iconName;
    std::shared_ptr<engine::Texture2D> icon;
    std::string upgradeName; // shown title; also the reward id of the rewarded ad that grants it
    std::string description;
    bool unlocksNewFeature = false;
    FeatureType featureType = FeatureType::XRayVision;
    bool enhancesExisting = false;
    FeatureType targetFeatureType = FeatureType::XRayVision;
    EnhancementType enhancementType = EnhancementType::Range;
    float enhancementAmount = 0;
    std::vector<Symptom> unlockedSymptoms;
    int32_t availableOnDay = 1;
    int32_t cost = 0;
};

// The name and the description as the player reads them: the localization's "upgradeName_" + name
// and "upgradeDescription_" + name in the chosen language, else the catalogue's own (English) text.
std::string ShownName(const UpgradeConfig& upgrade);
std::string ShownDescription(const UpgradeConfig& upgrade);

// Enumeration names as content writes them ("TemperatureScanner"); "" for a number outside the range.
const char* FeatureTypeName(FeatureType f);
const char* EnhancementTypeName(EnhancementType e);
// False when `text` names no member.
bool TryParseFeatureType(const std::string& text, FeatureType& out);
bool TryParseEnhancementType(const std::string& text, EnhancementType& out);
// The seats an amount adds: rounded down (2.9 gives 2), held within the 32-bit range.
int32_t WholeSeats(float amount);
