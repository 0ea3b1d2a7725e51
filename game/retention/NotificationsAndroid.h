#pragma once
// IMobileNotifications on the device's local-notifications service (engine::Services::Notifications()).
// Creating one registers the game's notification channel.
#include "game/retention/IMobileNotifications.h"

class NotificationsAndroid : public IMobileNotifications {
public:
    static constexpr const char* channelID = "Pennowick_notifications";
    static constexpr const char* CHANNEL_NAME = "Pennowick Channel";
    static constexpr const char* CHANNEL_DESCRIPTION = "Pennowick notifications";

    NotificationsAndroid();

    // Fires at the device's own local time (never shifted) plus `delay` on its wall clock, on channelID.
    int ScheduleNotification(const std::string& title, const std::string& text, TimeSpan delay) override;
    void CancelNotification(int id) override;
};
