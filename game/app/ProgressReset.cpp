/*
 * Reduces the stored preferences to a fixed list of keys. Run takes that list from KeptKeys,
 * deletes the stored keys missing from it, saves, and returns whether the save held. Deletion is
 * the default, so a new value that has to survive a reset must be added to KeptKeys.
 */
#include "game/app/ProgressReset.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsBatch.h"
#include "game/analytics/CloudServicesManager.h"
#include "game/analytics/InstallationId.h"
#include "game/monetization/AdsMagager.h"
#include "game/monetization/RateUsController.h"
#include "game/retention/MobileNotificationsManager.h"
#include "game/retention/PlayerSessions.h"
#include "game/retention/TimeManager.h"
#include "game/ui/GameSettings.h"

using engine::PlayerPrefs;

namespace ProgressReset {

const std::vector<std::string>& KeptKeys() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = GameSettings::Keys();
        k.insert(k.end(), {AdsMagager::FIRST_LAUNCH_KEY, AdsMagager::FIRST_ADS_KEY, RateUsController::RATE_US_KEY,
                           CloudServicesManager::USER_CONSENT_KEY, InstallationId::INSTALLATION_ID_KEY,
                           PlayerSessions::SESSIONS, PlayerSessions::WEEKEND_SESSIONS, TimeManager::CHEAT_DAYS,
                           MobileNotificationsManager::FIRST_NOTIFICATION_ID,
                           MobileNotificationsManager::SECOND_NOTIFICATION_ID, MobileNotificationsManager::FIRST_DATE,
                           MobileNotificationsManager::LAST_UPDATE_DATE});
        return k;
    }();
    return keys;
}

bool Run() {
    const std::vector<std::string>& kept = KeptKeys();
    size_t removed = 0;
    {
        // The inner block ends the batch before the log line and the IsSaved check below, so the
        // result is read once the batch is closed.
        engine::PrefsBatch batch;
        for (const std::string& key : PlayerPrefs::Keys())
            if (std::find(kept.begin(), kept.end(), key) == kept.end()) {
                PlayerPrefs::DeleteKey(key);
                ++removed;
            }
        PlayerPrefs::Save();
    }
    engine::Log::Info("progress reset: " + std::to_string(removed) + " stored values removed");
    return PlayerPrefs::IsSaved();
}

} // namespace ProgressReset
