#pragma once
// The thermometer: reads temperature and, once upgraded, pulse; locked until bought.
//
// Public surface the upgrades reach (the tool's readings join it in this class): the values start at
// their base and only accumulate what the upgrades add, at start and per purchase.
#include "engine/core/Engine.h"

class Termometer : public engine::Component {
public:
    float maxDistance = 2;
    bool isUnlocked = false;
    bool isPulseUnlocked = false;

    void Unlock() { isUnlocked = true; }
    void UnlockPulse() { isPulseUnlocked = true; }
    void UpgradeRange(float amount) { maxDistance += amount; }
};
