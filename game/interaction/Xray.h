#pragma once
// The X-ray viewer: a hand-held tool whose see-through circle and reach grow with upgrades, and whose
// ultraviolet mode an upgrade unlocks.
//
// Public surface the upgrades reach (the tool's aiming and drawing join it in this class): the
// values start at their base and only accumulate what the upgrades add, at start and per purchase.
#include "engine/core/Engine.h"

class Xray : public engine::Component {
public:
    float maxDistance = 2;
    float radius = 0; // designer-set
    bool isUltravioletUnlocked = false;

    bool IsUltravioletUnlocked() const { return isUltravioletUnlocked; }
    void UnlockUltraviolet() { isUltravioletUnlocked = true; }
    void UpgradeRadius(float radiusUpgrade) { radius += radiusUpgrade; }
    void UpgradeMaxDistance(float maxDistanceUpgrade) { maxDistance += maxDistanceUpgrade; }
};
