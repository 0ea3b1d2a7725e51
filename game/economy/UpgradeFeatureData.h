#pragma once
// One tab of the upgrades window: a feature's unlock entry, whether it is bought, and whether some
// enhancement of the feature can be bought now. Built on request; never stored.
#include <memory>

#include "game/economy/UpgradeConfig.h"

class UpgradeFeatureData {
public:
    std::shared_ptr<UpgradeConfig> FeatureConfig;
    bool IsPurchased = false;
    bool HasUpgrades = false;
};
