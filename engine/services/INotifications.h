#pragma once
// The device's local notifications: channels, the permission to post, and notifications scheduled
// for a local date-time, each with an integer id (> 0) that cancels it.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/LocalDateTime.h"

namespace engine {

enum class NotificationImportance : int { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name; // shown in the system settings
    NotificationImportance importance = NotificationImportance::Default;
    std::string description;
};

enum class NotificationPermission { Pending, Allowed, Denied };

// The status of one permission request: Pending until the player has answered. Main thread only.
class PermissionRequest {
public:
    PermissionRequest() : status(std::make_shared<NotificationPermission>(NotificationPermission::Denied)) {}
    explicit PermissionRequest(std::shared_ptr<const NotificationPermission> s) : status(std::move(s)) {}
    NotificationPermission Status() const { return *status; }

private:
    std::shared_ptr<const NotificationPermission> status;
};

struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string text;
    std::string channel;
    LocalDateTime fireTime;
};

class INotifications {
public:
    virtual ~INotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) { (void)channel; }
    // Asks the player (where the system requires it); poll Status() each frame while it is Pending.
    virtual PermissionRequest RequestPermission() = 0;
    // Schedules a notification on `channel` at the local `fireTime`; returns its id (> 0).
    virtual int Schedule(const std::string& title, const std::string& text, const std::string& channel,
                         const LocalDateTime& fireTime) = 0;
    // Cancels a pending or shown notification; 0 and unknown ids do nothing.
    virtual void Cancel(int id) = 0;
    // Scheduled and not yet shown, in the order they were scheduled.
    virtual std::vector<ScheduledNotification> PendingNotifications() { return {}; }
};

} // namespace engine
