#include "game/analytics/CloudServicesManager.h"

void CloudServicesManager::SetConsented(bool, bool) {}
