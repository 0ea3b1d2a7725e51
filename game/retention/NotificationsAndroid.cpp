#include "game/retention/NotificationsAndroid.h"

#include "engine/services/Services.h"

NotificationsAndroid::NotificationsAndroid() {
    engine::NotificationChannel channel;
    channel.id = channelID;
    channel.name = CHANNEL_NAME;
    channel.importance = engine::NotificationImportance::Default;
    channel.description = CHANNEL_DESCRIPTION;
    engine::Services::Notifications().RegisterChannel(channel);
}

int NotificationsAndroid::ScheduleNotification(const std::string& title, const std::string& text,
                                               TimeSpan delay) {
    // The delay runs to a wall-clock time (a reminder at the player's hour on a later day), so it is
    // added to the wall clock and the result placed in the zone: a daylight-saving change in between
    // must not move the reminder an hour off.
    const engine::IClock& clock = engine::Services::Clock();
    engine::LocalDateTime fireTime = clock.AtWallClock(TimeManager::Add(clock.Now(), delay));
    return engine::Services::Notifications().Schedule(title, text, channelID, fireTime);
}

void NotificationsAndroid::CancelNotification(int id) {
    engine::Services::Notifications().Cancel(id);
}
