#pragma once
// Start-up of the cloud services (analytics A, consent, remote configuration).
#include "engine/core/Engine.h"

class CloudServicesManager : public engine::Component {
public:
    // isCMPShowed: the ad SDK's consent flow holds a decision for this user; isGranted: that decision.
    static void SetConsented(bool isCMPShowed, bool isGranted);
};
