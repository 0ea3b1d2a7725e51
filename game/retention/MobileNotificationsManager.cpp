/*
 * Keeps up to two reminders pending on the device. Initialize settles which manager is the
 * instance and starts RequestPermission; once allowed, that creates the shared service wrapper and
 * calls UpdateNotifications, which loads the play history, cancels the stored pair and, depending
 * on the dates in PlayerPrefs, has SchedulePair post a new one. The wrapper must exist before
 * anything is scheduled, and the history must be loaded before MakeSchedule picks a time of day
 * from it.
 */
#include "game/retention/MobileNotificationsManager.h"

#include <optional>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "game/retention/DateTimeFormat.h"
#include "game/retention/NotificationsAndroid.h"

using engine::LocalDateTime;
using engine::Log;
using engine::PlayerPrefs;

// Sits outside the unnamed namespace because the header befriends this global name; a struct
// inside it could not reach the private `instance`.
struct MobileNotificationsManagerStatics {
    static void Reset() {
        MobileNotificationsManager::instance = nullptr;
        MobileNotificationsManager::mobileNotifications.reset();
    }
};

namespace {

engine::StaticReset resetStatics([] { MobileNotificationsManagerStatics::Reset(); });

constexpr int64_t SECONDS_PER_DAY = 86400;

LocalDateTime AddDays(const LocalDateTime& t, int days) {
    return TimeManager::Add(t, TimeSpan(static_cast<int64_t>(days) * SECONDS_PER_DAY));
}

// The stored date under `key`, or nullopt with the fault logged.
std::optional<LocalDateTime> ReadStoredDate(const char* key) {
    std::string text = PlayerPrefs::GetString(key, "");
    auto parsed = DateTimeFormat::Parse(text);
    if (!parsed)
        Log::Error(std::string("notifications: preference \"") + key + "\" holds \"" + text +
                   "\", which is not a date-time in the pattern " + MobileNotificationsManager::DATE_FORMAT +
                   "; reminders are not renewed in this run");
    return parsed;
}

} // namespace

void MobileNotificationsManager::Initialize(std::function<void()> onInited) {
    if (MobileNotificationsManager* current = instance.Get()) {
        if (onInited) onInited();
        // Initialize again on the manager itself changes nothing; only a second manager goes.
        if (current != this) engine::Destroy(gameObject());
        return;
    }
    // Set before the callback runs, so code in `onInited` already gets this manager from
    // Instance().
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
    if (onInited) onInited();
    if (!mobileNotifications) StartCoroutine(RequestPermission());
}

engine::Coroutine MobileNotificationsManager::RequestPermission() {
    engine::PermissionRequest request = engine::Services::Notifications().RequestPermission();
    while (request.Status() == engine::NotificationPermission::Pending)
        co_await engine::NextFrame();
    if (request.Status() != engine::NotificationPermission::Allowed) {
        Log::Info(
            "notifications: the player did not allow notifications; no reminders are scheduled in this run");
        co_return;
    }
    mobileNotifications = std::make_unique<NotificationsAndroid>();
    UpdateNotifications();
}

int MobileNotificationsManager::ScheduleNotification(const std::string& title, const std::string& text,
                                                     TimeSpan delay) {
    return mobileNotifications ? mobileNotifications->ScheduleNotification(title, text, delay) : 0;
}

void MobileNotificationsManager::CancelNotification(int id) {
    if (mobileNotifications) mobileNotifications->CancelNotification(id);
}

void MobileNotificationsManager::UpdateNotifications() {
    if (!mobileNotifications) return;
    playerSessions = GetComponent<PlayerSessions>();
    if (!playerSessions) {
        Log::Error("notifications: no PlayerSessions on \"" + gameObject()->name +
                   "\"; reminders are not renewed in this run");
        return;
    }
    // A failed load returns before the cancelling below, so reminders already pending stay.
    if (!playerSessions->LoadSessions()) return; // the history logged why
    LocalDateTime now = TimeManager::GetLocalTime();

    // Cancelled before the dates are checked, so the long-absence return below leaves neither
    // pending. An identifier never stored reads as 0, which cancels nothing.
    mobileNotifications->CancelNotification(PlayerPrefs::GetInt(FIRST_NOTIFICATION_ID, 0));
    mobileNotifications->CancelNotification(PlayerPrefs::GetInt(SECOND_NOTIFICATION_ID, 0));

    if (PlayerPrefs::GetString(FIRST_DATE, "").empty()) {
        PlayerPrefs::SetString(FIRST_DATE, DateTimeFormat::Format(now));
        SchedulePair(now, 1, 2);
        return;
    }
    std::optional<LocalDateTime> first = ReadStoredDate(FIRST_DATE);
    if (!first) return;
    // With a first date of 5 March, a run that day schedules the 6th and 7th; a run on the 6th
    // falls through and, with the default delays of 2 and 3, schedules the 8th and 9th.
    if (TimeManager::SameDate(*first, now)) {
        SchedulePair(now, 1, 2);
        return;
    }
    std::optional<LocalDateTime> last = ReadStoredDate(LAST_UPDATE_DATE);
    if (!last) return;
    // Whole days, truncated: 72 hours or more stop it; a clock that went back does not.
    if (TimeManager::Difference(now, *last).count() / SECONDS_PER_DAY > 2) {
        // 259199 seconds divide to 2 and still schedule; 259200 give 3 and end here.
        // LAST_UPDATE_DATE keeps its old value, so later runs measure from the same date.
        Log::Info("notifications: away three whole days or more since the last renewal; no new reminders");
        return;
    }
    SchedulePair(now, firstNotificationDaysDelay, secondNotificationDaysDelay);
}

void MobileNotificationsManager::SchedulePair(const LocalDateTime& now, int firstDays, int secondDays) {
    PlayerPrefs::SetInt(FIRST_NOTIFICATION_ID, MakeSchedule(now, AddDays(now, firstDays)));
    PlayerPrefs::SetInt(SECOND_NOTIFICATION_ID, MakeSchedule(now, AddDays(now, secondDays)));
    PlayerPrefs::SetString(LAST_UPDATE_DATE, DateTimeFormat::Format(now));
    // The service keeps its reminders at once; the identifiers are the only way to cancel them,
    // so they are made durable with them.
    PlayerPrefs::Save();
}

int MobileNotificationsManager::MakeSchedule(const LocalDateTime& curTime, const LocalDateTime& day) {
    // The weekend test is on the reminder's own day, not today, so a Friday run can time a
    // Saturday reminder by weekend play.
    LocalDateTime preferred = PlayerSessions::GetMostFrequentActiveSessionTime(TimeManager::IsWeekend(day));
    // Only the time of day of `preferred` counts. At 18:02:11 on the 5th, with `day` on the 6th
    // and a preferred 17:50, the target is the 6th at 17:50:00 and the delay 23:47:49.
    LocalDateTime target = TimeManager::Add(TimeManager::DateOf(day), TimeManager::TimeOfDay(preferred));
    return mobileNotifications->ScheduleNotification(title, description,
                                                     TimeManager::Difference(target, curTime));
}
