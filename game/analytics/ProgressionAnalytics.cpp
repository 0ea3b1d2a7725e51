#include "game/analytics/ProgressionAnalytics.h"

void ProgressionAnalytics::SubscribeAdImpressions() {}
