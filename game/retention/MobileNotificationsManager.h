#pragma once
// The reminder scheduler: once started (Initialize) and allowed by the player, it replaces the two
// pending reminders with two new ones at the player's usual hour (from PlayerSessions on the same
// object): one and two days ahead on the first day, firstNotificationDaysDelay and
// secondNotificationDaysDelay days ahead later on, and none at all once the player has stayed away
// three whole days. One manager, kept across scene loads; a later one removes itself.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/services/LocalDateTime.h"
#include "game/retention/IMobileNotifications.h"
#include "game/retention/PlayerSessions.h"

class MobileNotificationsManager : public engine::Component {
public:
    static constexpr const char* DATE_FORMAT = "dd.MM.yyyy HH:mm:ss";
    // The stored keys ("Notifiction" is the stored spelling).
    static constexpr const char* FIRST_NOTIFICATION_ID = "SmartNotifiction_1_ID";
    static constexpr const char* SECOND_NOTIFICATION_ID = "SmartNotifiction_2_ID";
    static constexpr const char* FIRST_DATE = "SmartNotificationFirstDate";
    static constexpr const char* LAST_UPDATE_DATE = "SmartNotificationLastUpdateDate";

    // Designer-set.
    std::string title = "Tollvane";
    std::string description = "Need your help!";
    int firstNotificationDaysDelay = 2;
    int secondNotificationDaysDelay = 3;

    // Taken from this object at each update.
    engine::Ref<PlayerSessions> playerSessions;

    // The service wrapper; none until the player has allowed notifications.
    static inline std::unique_ptr<IMobileNotifications> mobileNotifications;

    // The entry point. `onInited` (optional) runs at once. A second manager only runs it and
    // destroys its own object; the first becomes the instance, stays across scene loads and, while
    // there is no service wrapper yet, asks for the permission and then renews the reminders.
    void Initialize(std::function<void()> onInited = nullptr);

    // Pass-throughs to the service wrapper for other code; 0 / nothing while there is none.
    static int ScheduleNotification(const std::string& title, const std::string& text, TimeSpan delay);
    static void CancelNotification(int id);

    static MobileNotificationsManager* Instance() { return instance.Get(); }

    // Cancels the stored reminders and schedules the next pair (see the header comment). Runs once
    // the permission is granted; public for tools that renew on demand.
    void UpdateNotifications();

private:
    friend struct MobileNotificationsManagerStatics;
    static inline engine::Ref<MobileNotificationsManager> instance;

    engine::Coroutine RequestPermission();
    // Schedules the reminder for the date of `day` at the preferred time of day; returns its id.
    int MakeSchedule(const engine::LocalDateTime& curTime, const engine::LocalDateTime& day);
    void SchedulePair(const engine::LocalDateTime& now, int firstDays, int secondDays);
};
