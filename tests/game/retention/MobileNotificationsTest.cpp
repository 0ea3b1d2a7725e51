// The reminder scheduler: the pair on the first day, later days, no more reminders after three whole
// days away, cancel and renew of the stored ids, the permission's pending phase and refusal, the
// channel, a second manager, the start-up on the first start screen, and the failures that stop an
// update.
#include <algorithm>

#include "RetentionFixture.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/retention/DateTimeFormat.h"
#include "game/retention/NotificationsAndroid.h"
#include "game/retention/NotificationsStarter.h"

using namespace retention_test;
using engine::PlayerPrefs;

namespace {

constexpr int64_t DAY = 86400;

// Tests of the scheduler itself. Reminders, preferences and clock outlast a restart in the
// fixture, so a test can play several runs in a row and compare what each one left behind.
class MobileNotificationsTest : public RetentionFixture {
protected:
    // A whole run: started at `start` (the reminders renewed), quit at `end`, a new process at `next`.
    void Run(const LocalDateTime& start, const LocalDateTime& end, const LocalDateTime& next) {
        // The clock is set before the start because the renewal stores that time. On return the
        // process at `next` exists but its game has not started, so a test can look at the old
        // reminders before it calls `StartGame()`.
        clock->Set(start);
        StartGame();
        QuitAndRestart(end, next);
    }
    static int StoredId(int which) {
        // The key strings must match the stored ones letter for letter. The default -1 differs
        // from 0, which is what a refused schedule returns, so a missing key is not mistaken for
        // such an id.
        return PlayerPrefs::GetInt(which == 1 ? "SmartNotifiction_1_ID" : "SmartNotifiction_2_ID", -1);
    }
    std::vector<int> PendingIds() {
        std::vector<int> ids;
        for (const auto& n : Pending())
            ids.push_back(n.id);
        return ids;
    }
    // First id, then second, the same order in which `Pending()` lists the pair, so the two lists
    // can be compared directly.
    std::vector<int> StoredIds() { return {StoredId(1), StoredId(2)}; }
};

// ---- the first day --------------------------------------------------------------------------------

TEST_F(MobileNotificationsTest, FirstStartSchedulesTheNextTwoDaysAtTheStartTime) {
    StartGame();
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    // There is no finished session to learn from yet, so the start time itself is used, with no
    // ten minutes taken off. The first day's delays are one and two days.
    EXPECT_EQ(pending[0].fireTime, At(2024, 3, 5, 10)) << "Tuesday, the time the session started";
    EXPECT_EQ(pending[1].fireTime, At(2024, 3, 6, 10));
    for (const auto& n : pending) {
        EXPECT_EQ(n.title, "Tollvane");
        EXPECT_EQ(n.text, "Need your help!");
        EXPECT_EQ(n.channel, "Pennowick_notifications");
    }
    EXPECT_EQ(StoredIds(), (std::vector<int>{pending[0].id, pending[1].id}));
    EXPECT_EQ(Stored("SmartNotificationFirstDate"), "04.03.2024 10:00:00");
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "04.03.2024 10:00:00");
}

TEST_F(MobileNotificationsTest, TheStoredIdsAndDatesAreDurableAtOnce) {
    StartGame();
    // The ids are copied before the preferences are closed, to have something to compare with
    // after the reopening.
    std::vector<int> ids = StoredIds();
    // The process dies without a pause or quit: what was scheduled can still be cancelled.
    world.reset();
    // Closing and opening again makes the values come from the file on disk, so a value held only
    // in memory would be missed.
    engine::PlayerPrefs::Close();
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir.Dir() / "prefs.db"));
    EXPECT_EQ(StoredIds(), ids);
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "04.03.2024 10:00:00");
}

TEST_F(MobileNotificationsTest, TheChannelIsRegisteredWithItsSettings) {
    StartGame();
    const auto& channels = Service().Channels();
    // Exactly one channel: its id is the one each reminder names in `channel`.
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "Pennowick_notifications");
    EXPECT_EQ(channels[0].name, "Pennowick Channel");
    EXPECT_EQ(channels[0].description, "Pennowick notifications");
    EXPECT_EQ(static_cast<int>(channels[0].importance), 3);
}

TEST_F(MobileNotificationsTest, ASecondStartTheSameDayCancelsAndRenewsTheFirstDayPair) {
    Run(MONDAY_10, At(2024, 3, 4, 10, 20), At(2024, 3, 4, 15, 30));
    std::vector<int> first = PendingIds();
    // Pending reminders survive the process, and the stored ids still point at them; the renewal
    // needs both to be able to cancel.
    ASSERT_EQ(first, StoredIds());

    StartGame();
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 2u) << "the earlier pair is cancelled";
    // The renewed pair gets new ids, which is why the stored ones have to be replaced too.
    EXPECT_NE(pending[0].id, first[0]);
    EXPECT_NE(pending[1].id, first[1]);
    // The played window [10:00, 10:20) now sets the time: 10 minutes before it.
    EXPECT_EQ(pending[0].fireTime, At(2024, 3, 5, 9, 50));
    EXPECT_EQ(pending[1].fireTime, At(2024, 3, 6, 9, 50));
    EXPECT_EQ(StoredIds(), (std::vector<int>{pending[0].id, pending[1].id}));
    EXPECT_EQ(Stored("SmartNotificationFirstDate"), "04.03.2024 10:00:00") << "the first day stays";
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "04.03.2024 15:30:00");
}

// ---- later days ----------------------------------------------------------------------------------

TEST_F(MobileNotificationsTest, TwoDaysLaterTheRemindersAreTwoAndThreeDaysAhead) {
    // From Monday 10:00 to Wednesday 12:00 are 50 hours, under the limit of three whole days, so a
    // renewal takes place. The delays after the first day are two and three: 6 March gives the 8th
    // and the 9th.
    Run(MONDAY_10, At(2024, 3, 4, 10, 20), At(2024, 3, 6, 12, 0));
    StartGame();
    // Friday 8 and Saturday 9 March; no weekend play yet, so both from the weekday history.
    EXPECT_EQ(PendingFireTimes(), (std::vector<LocalDateTime>{At(2024, 3, 8, 9, 50), At(2024, 3, 9, 9, 50)}));
    EXPECT_EQ(Stored("SmartNotificationFirstDate"), "04.03.2024 10:00:00");
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "06.03.2024 12:00:00");
}

TEST_F(MobileNotificationsTest, AReminderOnAWeekendDayTakesItsTimeFromTheWeekendHistory) {
    // 2 March is a Saturday. The run that follows is on a Monday and goes into the weekday
    // history, so this entry stays the only weekend session. It moves Saturday 9 March to 15:50,
    // while Friday keeps 9:50.
    PlayerPrefs::SetString("WeekendSessions",
                           R"([{"Start":"02.03.2024 16:00:00","End":"02.03.2024 17:00:00"}])");
    Run(MONDAY_10, At(2024, 3, 4, 10, 20), At(2024, 3, 6, 12, 0));
    StartGame();
    EXPECT_EQ(PendingFireTimes(),
              (std::vector<LocalDateTime>{At(2024, 3, 8, 9, 50), At(2024, 3, 9, 15, 50)}));
}

TEST_F(MobileNotificationsTest, DesignerSetDelaysApplyAfterTheFirstDay) {
    // Only 22 hours pass, but the date is another one, and that is enough for the later days'
    // delays to apply.
    Run(MONDAY_10, At(2024, 3, 4, 10, 20), At(2024, 3, 5, 8, 0));
    // The object is built by hand because the fields have to be set before `Initialize`.
    auto* manager = MakeNotificationsObject()->GetComponent<MobileNotificationsManager>();
    manager->firstNotificationDaysDelay = 1;
    manager->secondNotificationDaysDelay = 5;
    manager->title = "Checkpoint";
    manager->description = "The queue is waiting";
    manager->Initialize();
    Step(2);
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].fireTime, At(2024, 3, 6, 9, 50));
    // 5 March plus five days is Sunday the 10th. With no weekend play stored, its hour comes from
    // the weekday history.
    EXPECT_EQ(pending[1].fireTime, At(2024, 3, 10, 9, 50));
    EXPECT_EQ(pending[0].title, "Checkpoint");
    EXPECT_EQ(pending[1].text, "The queue is waiting");
}

TEST_F(MobileNotificationsTest, DelaysCountFromTheShiftedClockAndFireOnTheDevicesOwn) {
    // The shift must be in place before the start, since the first date is stored from the shifted
    // clock.
    PlayerPrefs::SetInt("CheatDays", 2);
    StartGame();
    // Shifted, the first day is Wednesday 6 March at 10:00; the reminders are one and two days after
    // that on the shifted clock, so one and two days from now on the device.
    EXPECT_EQ(Stored("SmartNotificationFirstDate"), "06.03.2024 10:00:00");
    // Wednesday 6 March plus one and two days is the 7th and 8th on the shifted clock. Taking the
    // two days off again gives the 5th and 6th on the device, which knows nothing of the shift.
    EXPECT_EQ(PendingFireTimes(), (std::vector<LocalDateTime>{At(2024, 3, 5, 10), At(2024, 3, 6, 10)}));
}

// A reminder keeps the player's hour when the clocks change before it fires.
TEST_F(MobileNotificationsTest, ADaylightSavingChangeBeforeTheReminderKeepsItsHour) {
    // `change` is the moment the clocks move, `before` and `after` are the offsets from UTC in
    // minutes, and the last argument of `At` is such an offset. At 10:00 the first reminder is 23
    // hours away in spring and 25 in autumn, so adding 24 hours would miss the player's hour. The
    // skipped 2:30 moves to 3:30 for that day only: the second reminder is back at 2:30, as each
    // is worked out from the original hour.
    struct Case {
        const char* what;
        int64_t change;
        int before, after;
        LocalDateTime start;
        std::vector<LocalDateTime> fireTimes;
    } cases[] = {
        {"summer time begins",
         SPRING_2024,
         60,
         120,
         At(2024, 3, 30, 10),
         {At(2024, 3, 31, 10, 0, 0, 120), At(2024, 4, 1, 10, 0, 0, 120)}},
        {"summer time ends",
         AUTUMN_2024,
         120,
         60,
         At(2024, 10, 26, 10, 0, 0, 120),
         {At(2024, 10, 27, 10), At(2024, 10, 28, 10)}},
        {"an hour the change skips is read as the hour after it",
         SPRING_2024,
         60,
         120,
         At(2024, 3, 30, 2, 30, 0),
         {At(2024, 3, 31, 3, 30, 0, 120), At(2024, 4, 1, 2, 30, 0, 120)}},
        {"an hour shown twice is its first showing",
         AUTUMN_2024,
         120,
         60,
         At(2024, 10, 26, 2, 30, 0, 120),
         {At(2024, 10, 27, 2, 30, 0, 120), At(2024, 10, 28, 2, 30)}},
    };
    for (const Case& c : cases) {
        // The rule is set before the reinstall so that the new run's start already falls under it.
        // The reinstall makes each case a first day again, with delays of one and two.
        ChangeOffsetAt(c.change, c.before, c.after);
        Reinstall(c.start);
        StartGame();
        EXPECT_EQ(PendingFireTimes(), c.fireTimes) << c.what;
    }
}

// ---- three whole days away ---------------------------------------------------------------------------

TEST_F(MobileNotificationsTest, WholeDaysSinceTheLastRenewalDecide) {
    // The count runs from the last renewal at 10:00, not from the quit at 10:20: on 7 March at
    // 10:00 only 71 hours 40 minutes have passed since the quit, yet nothing is renewed. 71:59:59
    // still counts as two whole days. A clock set back gives minus three, which is below the
    // limit, so the sign matters.
    struct Case {
        const char* what;
        LocalDateTime next;
        bool renewed;
    } cases[] = {
        {"one day", At(2024, 3, 5, 10), true},
        {"2 days 23:59:59", At(2024, 3, 7, 9, 59, 59), true},
        {"exactly 72 hours", At(2024, 3, 7, 10), false},
        {"a week", At(2024, 3, 11, 10), false},
        {"the clock went back three days", At(2024, 3, 1, 10), true},
    };
    for (const Case& c : cases) {
        // Without a fresh installation the first date and the last renewal of the case before
        // would carry over.
        Reinstall(MONDAY_10);
        Run(MONDAY_10, At(2024, 3, 4, 10, 20), c.next);
        std::vector<int> before = PendingIds();
        StartGame();
        std::vector<int> after = PendingIds();
        EXPECT_EQ(after.size(), c.renewed ? 2u : 0u) << c.what;
        // The first-day pair fires on 5 and 6 March, so from 7 March on `before` is empty and this
        // loop checks nothing. The case with the clock set back is the one where both are still
        // waiting.
        for (int id : before)
            EXPECT_EQ(std::count(after.begin(), after.end(), id), 0)
                << c.what << ": the earlier pair is cancelled";
        // The date moves only with a renewal. Left at the old value, it keeps later starts over
        // the limit as well.
        EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"),
                  c.renewed ? DateTimeFormat::Format(c.next) : "04.03.2024 10:00:00")
            << c.what;
    }
}

TEST_F(MobileNotificationsTest, AfterThreeDaysAwayNoReminderIsEverScheduledAgain) {
    // Monday evening the first day; Tuesday morning the later pair for Thursday and Friday at 19:50.
    Run(At(2024, 3, 4, 20, 10), At(2024, 3, 4, 20, 40), At(2024, 3, 5, 10, 0));
    // From Tuesday 10:00 to Friday 12:00 are 74 hours, three whole days, so the next start must
    // not renew.
    Run(At(2024, 3, 5, 10, 0), At(2024, 3, 5, 10, 5), At(2024, 3, 8, 12, 0));
    // Back on Friday at noon: Thursday's reminder has been shown, Friday's is still to come.
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].fireTime, At(2024, 3, 8, 19, 50));
    std::vector<int> lastIds = StoredIds();

    StartGame();
    EXPECT_TRUE(Pending().empty()) << "the pending reminder is cancelled and none is scheduled";
    // The ids stay stored although their reminders are gone; cancelling such an id again does
    // nothing.
    EXPECT_EQ(StoredIds(), lastIds);
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "05.03.2024 10:00:00");

    LocalDateTime started = At(2024, 3, 8, 12, 0);
    // Playing again on the same day, the next day or weeks later does not restart the reminders,
    // because the stored date is never moved on. `started` follows each `next` so that every quit
    // falls half an hour after its own start.
    for (LocalDateTime next : {At(2024, 3, 8, 18, 0), At(2024, 3, 9, 9, 0), At(2024, 4, 1, 9, 0)}) {
        QuitAndRestart(started.AddSeconds(1800), next);
        started = next;
        StartGame();
        EXPECT_TRUE(Pending().empty()) << DateTimeFormat::Format(next);
        EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "05.03.2024 10:00:00");
    }
}

// ---- permission -----------------------------------------------------------------------------------

TEST_F(MobileNotificationsTest, NothingHappensWhileThePermissionIsPending) {
    // The settings are changed before `Restart`, which builds the services that read them.
    settings.notifications.permissionDelaySeconds = 2;
    Restart(MONDAY_10);
    auto* manager = MakeNotificationsObject()->GetComponent<MobileNotificationsManager>();
    manager->Initialize();
    // Seven frames of a quarter second stay below the delay of 2 seconds; two more bring it to
    // 2.25 and let the answer arrive.
    Step(7); // 1.75 s
    EXPECT_FALSE(MobileNotificationsManager::mobileNotifications);
    EXPECT_TRUE(Pending().empty());
    // History, channel and reminders all wait for the same answer, so none of them may be touched
    // by `Initialize` itself.
    EXPECT_FALSE(Sessions()->isReady) << "the history is not loaded before the answer";
    EXPECT_TRUE(Service().Channels().empty());
    Step(2);
    EXPECT_TRUE(MobileNotificationsManager::mobileNotifications);
    EXPECT_EQ(Pending().size(), 2u);
    EXPECT_TRUE(Sessions()->isReady);
}

TEST_F(MobileNotificationsTest, ARefusalCancelsNothingAndSchedulesNothing) {
    Run(MONDAY_10, At(2024, 3, 4, 10, 20), At(2024, 3, 5, 9, 0));
    std::vector<int> earlier = PendingIds();
    settings.notifications.permissionGranted = false;
    // `Run` has already started a process with permission granted, so another restart at the same
    // time is needed for the refusal to take effect.
    Restart(At(2024, 3, 5, 9, 0));
    engine::LogCapture log;
    StartGame();
    EXPECT_FALSE(MobileNotificationsManager::mobileNotifications);
    EXPECT_EQ(PendingIds(), earlier) << "reminders of earlier runs stay pending";
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "04.03.2024 10:00:00");
    EXPECT_FALSE(Sessions()->isReady) << "nothing is recorded in this run";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "did not allow notifications"));
    // Without permission the call schedules nothing and returns 0 in place of an id.
    EXPECT_EQ(MobileNotificationsManager::ScheduleNotification("t", "x", TimeSpan(60)), 0);
    // Cancelling is held back too: the id is a real one, yet its reminder stays pending.
    MobileNotificationsManager::CancelNotification(earlier[0]);
    EXPECT_EQ(PendingIds(), earlier);
}

TEST_F(MobileNotificationsTest, PassThroughsReachTheServiceOnceAllowed) {
    StartGame();
    int id = MobileNotificationsManager::ScheduleNotification("Title", "Text", TimeSpan(90));
    auto pending = Pending();
    // The pair from the start plus this one. It fires 90 seconds after 10:00:00, at 10:01:30.
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[2].id, id);
    EXPECT_EQ(pending[2].fireTime, At(2024, 3, 4, 10, 1, 30));
    MobileNotificationsManager::CancelNotification(id);
    // 0 is what a refused schedule returns, so a caller may pass it back here without harm to
    // other reminders.
    MobileNotificationsManager::CancelNotification(0);
    MobileNotificationsManager::CancelNotification(id); // already gone: nothing
    EXPECT_EQ(Pending().size(), 2u);
}

// ---- one manager -----------------------------------------------------------------------------------

TEST_F(MobileNotificationsTest, ASecondManagerOnlyRunsItsCallbackAndRemovesItsObject) {
    MobileNotificationsManager* first = StartGame();
    int calls = 0;
    engine::GameObject* second = MakeNotificationsObject("Notifications (2)");
    // The second object is about to be destroyed, so it is watched through a `Ref`, which turns
    // empty; the plain pointer would dangle.
    engine::Ref<engine::GameObject> secondRef(second);
    second->GetComponent<MobileNotificationsManager>()->Initialize([&] { ++calls; });
    // Checked before any step: the callback runs inside `Initialize`, even for a manager that is
    // about to go.
    EXPECT_EQ(calls, 1);
    Step(2);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(MobileNotificationsManager::Instance(), first);
    EXPECT_EQ(Pending().size(), 2u) << "no second renewal";
}

TEST_F(MobileNotificationsTest, TheCallbackRunsBeforeThePermissionIsAsked) {
    settings.notifications.permissionDelaySeconds = 1;
    Restart(MONDAY_10);
    auto* manager = MakeNotificationsObject()->GetComponent<MobileNotificationsManager>();
    // Starts as true so that a callback that never ran would fail the check too.
    bool pendingAtCallback = true;
    manager->Initialize([&] { pendingAtCallback = engine::Services::Dispatcher().PendingCount() > 0; });
    EXPECT_FALSE(pendingAtCallback);
    EXPECT_EQ(engine::Services::Dispatcher().PendingCount(), 1u) << "the request is waiting for its answer";
}

// The single-manager rule compares with the stored instance, so a repeated call on that instance
// must not count as a second one and remove it.
TEST_F(MobileNotificationsTest, InitializingTheSameManagerAgainKeepsIt) {
    MobileNotificationsManager* manager = StartGame();
    int calls = 0;
    manager->Initialize([&] { ++calls; });
    Step(2);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(MobileNotificationsManager::Instance(), manager);
    EXPECT_FALSE(manager->gameObject()->IsDestroying());
    EXPECT_EQ(Pending().size(), 2u);
}

TEST_F(MobileNotificationsTest, TheManagerSurvivesASceneLoad) {
    MobileNotificationsManager* manager = StartGame();
    // The `Ref` would turn empty if the load destroyed the manager, so it is checked before the
    // pointer is used again.
    engine::Ref<MobileNotificationsManager> ref(manager);
    world->LoadScene([](engine::World& w) { w.CreateGameObject("Checkpoint"); });
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->GetComponent<PlayerSessions>()->isReady);
    // The session still starts at 10:00 and ends at the pause, so the recording ran on across the
    // load.
    PauseAt(At(2024, 3, 4, 10, 45));
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"04.03.2024 10:00:00","End":"04.03.2024 10:45:00"}])");
}

// ---- failures --------------------------------------------------------------------------------------

TEST_F(MobileNotificationsTest, AnUnreadableHistoryStopsTheUpdateBeforeAnythingIsCancelled) {
    Run(MONDAY_10, At(2024, 3, 4, 10, 20), At(2024, 3, 5, 9, 0));
    std::vector<int> earlier = PendingIds();
    const std::string broken = R"([{"Start":"04.03.2024 10:00:00","End":"04.03.2024 10:20:00"},)";
    // Written after `Run`, whose quit stores the history and would replace it. The list lacks its
    // closing bracket, so even the one complete entry in it is not used.
    PlayerPrefs::SetString("Sessions", broken);
    engine::LogCapture log;
    StartGame();
    // The history is read before the old pair is cancelled, so a failure here leaves the earlier
    // reminders and their ids in force.
    EXPECT_EQ(PendingIds(), earlier);
    EXPECT_EQ(StoredIds(), earlier);
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "04.03.2024 10:00:00");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "preference \"Sessions\": line 1, column"));
    // The quit would normally add this session to the history. Since the history never loaded,
    // nothing is written over the text.
    QuitAndRestart(At(2024, 3, 5, 9, 30), MONDAY_10);
    EXPECT_EQ(Stored("Sessions"), broken) << "left exactly as it was";
}

TEST_F(MobileNotificationsTest, AnUnreadableLastUpdateDateEndsTheUpdateAfterTheCancel) {
    Run(MONDAY_10, At(2024, 3, 4, 10, 20), At(2024, 3, 5, 9, 0));
    // The stored form is day.month.year with seconds, so this text cannot be read as a date.
    PlayerPrefs::SetString("SmartNotificationLastUpdateDate", "2024-03-04 10:00");
    engine::LogCapture log;
    StartGame();
    // This date is read after the cancel and before the scheduling, unlike the history, so the
    // player ends up with no reminders at all.
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(Stored("SmartNotificationLastUpdateDate"), "2024-03-04 10:00");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "preference \"SmartNotificationLastUpdateDate\" holds \"2024-03-04 10:00\""));
}

TEST_F(MobileNotificationsTest, AManagerWithoutPlayerSessionsSchedulesNothing) {
    engine::GameObject* go = world->CreateGameObject("Notifications");
    // Built without the fixture's helper, which would add `PlayerSessions` as well.
    auto* manager = go->AddComponent<MobileNotificationsManager>();
    engine::LogCapture log;
    manager->Initialize();
    Step(2);
    EXPECT_TRUE(Pending().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no PlayerSessions on \"Notifications\""));
}

// ---- start-up -------------------------------------------------------------------------------------

class NotificationsStarterTest : public RetentionFixture {
protected:
    // The event belongs to a global manager and not to the world, so a subscription can outlast
    // the object that made it.
    static OnStartScreenShowedEvent& Showed() {
        return GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>();
    }
};

TEST_F(NotificationsStarterTest, TheSchedulerStartsWhenTheFirstStartScreenHasShown) {
    engine::GameObject* go = MakeNotificationsObject();
    auto* starter = go->AddComponent<NotificationsStarter>();
    Step(4);
    // The manager component is there from the beginning but stays idle: `Instance()` is set by
    // `Initialize`, which the starter calls only on the event.
    EXPECT_FALSE(starter->Started());
    EXPECT_EQ(MobileNotificationsManager::Instance(), nullptr);
    EXPECT_EQ(Showed().Subscribers().size(), 1u);

    Showed().Publish(nullptr);
    EXPECT_TRUE(starter->Started());
    EXPECT_EQ(MobileNotificationsManager::Instance(), go->GetComponent<MobileNotificationsManager>());
    // The start is immediate, but the permission's answer needs these frames before the pair is
    // scheduled.
    Step(2);
    EXPECT_EQ(Pending().size(), 2u);
    EXPECT_TRUE(Showed().Subscribers().empty()) << "it listens once";

    Showed().Publish(nullptr); // the next day's start screen
    Step(2);
    EXPECT_EQ(Pending().size(), 2u);
}

TEST_F(NotificationsStarterTest, AStarterDestroyedBeforeTheStartScreenLeavesNoSubscription) {
    engine::GameObject* go = MakeNotificationsObject();
    go->AddComponent<NotificationsStarter>();
    // The step gives the starter time to subscribe; without it the test would pass with nothing to
    // remove.
    Step();
    engine::Destroy(go);
    Step();
    EXPECT_TRUE(Showed().Subscribers().empty());
    // If the subscription were left behind, this would call into the destroyed starter.
    Showed().Publish(nullptr);
    EXPECT_EQ(MobileNotificationsManager::Instance(), nullptr);
}

} // namespace
