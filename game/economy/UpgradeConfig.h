#pragma once
// One entry of the upgrade catalogue. `name` (the asset name) is its identity in the store.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/clients/Symptom.h"

enum class FeatureType : int32_t { XRayVision = 0, TemperatureScanner = 1, LungsScanner = 2, EvacuationSlots = 3 };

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
