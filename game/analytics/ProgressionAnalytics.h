#pragma once
// Adapter of analytics service B.
#include "engine/core/Engine.h"

class ProgressionAnalytics : public engine::Component {
public:
    // Asks service B to subscribe itself to the ad SDK's impression-revenue reports.
    static void SubscribeAdImpressions();
};
