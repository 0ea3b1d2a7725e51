#pragma once
// One upgrade as the upgrades window shows it: the entry, whether it is bought, and whether the
// feature it enhances is unlocked. Built on request; never stored.
#include <memory>

#include "game/economy/UpgradeConfig.h"

class UpgradeData {
public:
    std::shared_ptr<::UpgradeConfig> UpgradeConfig;
    bool IsPurchased = false;
    bool IsParentFeatureUnlocked = false;
};
