#pragma once
// The local notifications stand-in: channels and pending notifications persist in
// "notifications.json" in the data folder and are reloaded at start; a notification whose fire time
// has passed (by Services::Clock()) is shown, which here means logged and moved to Shown(). The
// permission request stays pending for notifications.permissionDelaySeconds, then answers as set.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/services/INotifications.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StandInBase.h"

namespace engine {

class NotificationsStandIn : public INotifications, private StandInBase {
public:
    static constexpr const char* FILE_NAME = "notifications.json";

    // Loads `dataDir`/notifications.json. A file that cannot be read is moved aside (logged, with its
    // new name) and the stand-in starts empty. An empty `dataDir` keeps everything in memory.
    explicit NotificationsStandIn(const ServiceSettings& settings = {}, std::filesystem::path dataDir = {},
                                  MainThreadDispatcher& dispatcher = MainThreadDispatcher::Main());

    void RegisterChannel(const NotificationChannel& channel) override;
    PermissionRequest RequestPermission() override;
    int Schedule(const std::string& title, const std::string& text, const std::string& channel,
                 const LocalDateTime& fireTime) override;
    void Cancel(int id) override;
    std::vector<ScheduledNotification> PendingNotifications() override;

    // Shows every pending notification whose fire time has come.
    void ShowDue();
    const std::vector<ScheduledNotification>& Shown() const { return shown; }
    const std::vector<NotificationChannel>& Channels() const { return channels; }
    ServiceSettings& Settings() { return settings; }
    std::filesystem::path File() const;

    // Prints the pending notifications kept in `dataDir` with their fire times, one a line, for the
    // game's --notifications option. Returns false (and prints why) when the file cannot be read.
    static bool PrintPending(const std::filesystem::path& dataDir, std::ostream& out);

private:
    void Load();
    void Save();

    ServiceSettings settings;
    std::filesystem::path dataDir;
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> pending;
    std::vector<ScheduledNotification> shown;
    int nextId = 1;
    std::string saveError; // the last failed write's reason, told once until a write works
};

} // namespace engine
