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
    engine::LocalDateTime fireTime = engine::Services::Clock().Now().AddSeconds(delay.count());
    return engine::Services::Notifications().Schedule(title, text, channelID, fireTime);
}

void NotificationsAndroid::CancelNotification(int id) {
    engine::Services::Notifications().Cancel(id);
}
