#pragma once
// What the reminder scheduler needs from a local-notifications service: post a titled text after a
// delay, and cancel it again by the identifier the service gave it.
#include <string>

#include "game/retention/TimeManager.h"

class IMobileNotifications {
public:
    virtual ~IMobileNotifications() = default;
    // Schedules one notification to fire when the device's local clock shows its time now plus
    // `delay` (a wall-clock delay: across a daylight-saving change it keeps the hour of the day);
    // returns the service's identifier.
    virtual int ScheduleNotification(const std::string& title, const std::string& text, TimeSpan delay) = 0;
    // Cancels it, pending or already shown. 0 and identifiers the service no longer knows do nothing.
    virtual void CancelNotification(int id) = 0;
};
