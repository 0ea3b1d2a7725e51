#pragma once
// The lungs scanner: shows the lungs of the client it points at; locked until bought.
//
// Public surface the upgrades reach (the tool's scanning joins it in this class): the values start at
// their base and only accumulate what the upgrades add, at start and per purchase.
#include "engine/core/Engine.h"

class LungsScanner : public engine::Component {
public:
    float maxDistance = 2;
    bool isUnlocked = false;

    void Unlock() { isUnlocked = true; }
    void UpgradeRange(float amount) { maxDistance += amount; }
};
