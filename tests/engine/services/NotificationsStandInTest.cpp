// The notifications stand-in: ids, cancel, persistence across starts, notifications whose time has
// come, a damaged file, the permission request's pending phase, and the listing for --notifications.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "engine/core/Log.h"
#include "engine/services/ManualClock.h"
#include "engine/services/NotificationsStandIn.h"

using namespace engine;
using services_test::ReadText;
using services_test::TempDir;
using services_test::WorldFixture;
using services_test::WriteText;

namespace {

// Schedules and cancels notifications kept in a JSON file, with a manual clock deciding which of
// them are due. Each Start opens a new instance on the same directory, so ending one and calling
// Start again plays a game that was closed and reopened. The clock moves only when a test advances
// it, and stepping frames matters only to the permission request. Fire times are given as seconds
// after the fixed starting moment, 86400 being one day.
const LocalDateTime MONDAY_10{2024, 3, 4, 10, 0, 0, 60};
const NotificationChannel CHANNEL{"Pennowick_notifications", "Pennowick Channel",
                                  NotificationImportance::Default, "Pennowick notifications"};

class NotificationsStandInTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto c = std::make_unique<ManualClock>(MONDAY_10);
        // The pointer is taken before ownership moves to Services. It stays usable only while
        // Services keeps this clock, so a test must not install another and go on using it.
        clock = c.get();
        Services::SetClock(std::move(c));
    }
    std::unique_ptr<NotificationsStandIn> Start() {
        return std::make_unique<NotificationsStandIn>(settings, dir.Dir());
    }
    std::vector<int> PendingIds(NotificationsStandIn& n) {
        std::vector<int> ids;
        for (const auto& p : n.PendingNotifications())
            ids.push_back(p.id);
        return ids;
    }
    TempDir dir;
    ServiceSettings settings;
    ManualClock* clock = nullptr;
};

TEST_F(NotificationsStandInTest, ScheduledNotificationsGetRisingIdsAndCancelRemovesOnlyItsOwn) {
    auto n = Start();
    n->RegisterChannel(CHANNEL);
    int first = n->Schedule("Tollvane", "Need your help!", CHANNEL.id, MONDAY_10.AddSeconds(86400));
    int second = n->Schedule("Tollvane", "Need your help!", CHANNEL.id, MONDAY_10.AddSeconds(2 * 86400));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    // Ids start above 0, so 0 can never name a notification.
    n->Cancel(0);
    n->Cancel(12345);
    EXPECT_EQ(PendingIds(*n), (std::vector<int>{first, second})) << "0 and unknown ids do nothing";
    n->Cancel(first);
    EXPECT_EQ(PendingIds(*n), std::vector<int>{second});
    n->Cancel(first); // twice
    EXPECT_EQ(PendingIds(*n), std::vector<int>{second});
}

TEST_F(NotificationsStandInTest, PendingNotificationsAndChannelsSurviveARestartAndIdsAreNotReused) {
    // Declared outside the block because the id must outlive the first instance, which is gone
    // before the file is read.
    int kept = 0;
    {
        auto n = Start();
        n->RegisterChannel(CHANNEL);
        int dropped = n->Schedule("Tollvane", "first", CHANNEL.id, MONDAY_10.AddSeconds(3600));
        kept = n->Schedule("Tollvane", "second", CHANNEL.id, MONDAY_10.AddSeconds(7200));
        n->Cancel(dropped);
    }
    auto file = nlohmann::json::parse(ReadText(dir / NotificationsStandIn::FILE_NAME));
    // The counter is stored along with the list, so a restarted game goes on from it instead of
    // handing out old ids.
    EXPECT_EQ(file["nextId"], kept + 1);
    ASSERT_EQ(file["pending"].size(), 1u);
    // Two hours after 10:00, written with the clock's own offset of 60 minutes.
    EXPECT_EQ(file["pending"][0]["fireTime"], "2024-03-04T12:00:00+01:00");

    auto n = Start();
    auto pending = n->PendingNotifications();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].id, kept);
    EXPECT_EQ(pending[0].text, "second");
    EXPECT_EQ(pending[0].channel, CHANNEL.id);
    EXPECT_EQ(pending[0].fireTime, MONDAY_10.AddSeconds(7200));
    ASSERT_EQ(n->Channels().size(), 1u);
    EXPECT_EQ(n->Channels()[0].name, "Pennowick Channel");
    EXPECT_GT(n->Schedule("Tollvane", "third", CHANNEL.id, MONDAY_10.AddSeconds(9000)), kept)
        << "an id the game stored earlier must never cancel a newer reminder";
}

TEST_F(NotificationsStandInTest, ANotificationWhoseTimeHasComeIsShownAndNoLongerPending) {
    LogCapture log;
    int early = 0, late = 0;
    {
        auto n = Start();
        n->RegisterChannel(CHANNEL);
        early = n->Schedule("Tollvane", "early", CHANNEL.id, MONDAY_10.AddSeconds(60));
        late = n->Schedule("Tollvane", "late", CHANNEL.id, MONDAY_10.AddSeconds(2 * 86400));
        // Moves exactly to the fire time, so a notification counts as due at that very second, not
        // only after it. No frame is stepped: asking for the pending list is enough to have it
        // shown and logged.
        clock->AdvanceSeconds(60);
        EXPECT_EQ(PendingIds(*n), std::vector<int>{late});
        ASSERT_EQ(n->Shown().size(), 1u);
        EXPECT_EQ(n->Shown()[0].id, early);
        EXPECT_TRUE(log.Contains("notification shown: \"Tollvane\" - early"));
        // Also clears the way for the restart below: had this cancel not been saved, the early one
        // would be listed there beside the late one.
        n->Cancel(early); // a shown one can be cancelled too
        EXPECT_TRUE(n->Shown().empty());
    }
    // The clock now stands three days and a minute past the start, beyond the late one's two days.
    clock->AdvanceSeconds(3 * 86400); // the game was closed meanwhile
    auto n = Start();
    EXPECT_TRUE(n->PendingNotifications().empty());
    ASSERT_EQ(n->Shown().size(), 1u);
    EXPECT_EQ(n->Shown()[0].id, late);
}

TEST_F(NotificationsStandInTest, ADamagedFileIsMovedAsideWithAnErrorThatSaysWhere) {
    struct Case {
        const char* text;
        const char* where;
    };
    const std::vector<Case> cases = {
        {"{\n  \"nextId\": 2,\n  \"pending\": [\n", "line 4, column 1"},
        {R"({"pending": [{"id": 1, "title": "t", "text": "x", "channel": "c", "fireTime": "tomorrow"}]})",
         "pending[0].fireTime"},
        {R"({"pending": [{"id": 0, "title": "t", "text": "x", "channel": "c", "fireTime": "2024-03-05T10:00:00Z"}]})",
         "pending[0].id"},
        {R"({"channels": {}})", "channels"},
    };
    for (const Case& c : cases) {
        // Empties the directory so that each round's damaged file gets the suffix number 1 that
        // the checks expect.
        std::filesystem::remove_all(dir.Dir());
        std::filesystem::create_directories(dir.Dir());
        WriteText(dir / NotificationsStandIn::FILE_NAME, c.text);
        // Capturing has to begin before Start, because the file is read and the error logged while
        // the instance is being set up.
        LogCapture log;
        auto n = Start();
        // Stops the test here if nothing was logged, since the next line reads the last entry.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u) << c.where;
        const std::string& e = log.Entries().back().text;
        EXPECT_NE(e.find((dir / NotificationsStandIn::FILE_NAME).string()), std::string::npos) << e;
        EXPECT_NE(e.find(c.where), std::string::npos) << e;
        EXPECT_NE(e.find(".corrupt-1"), std::string::npos) << e;
        EXPECT_EQ(ReadText(dir / "notifications.json.corrupt-1"), c.text) << "nothing of it is lost";
        EXPECT_TRUE(n->PendingNotifications().empty());
        // Scheduling writes a new file under the usual name, which must not touch the copy set
        // aside.
        n->Schedule("Tollvane", "fresh", "c", MONDAY_10.AddSeconds(60));
        EXPECT_EQ(ReadText(dir / "notifications.json.corrupt-1"), c.text);
        EXPECT_TRUE(std::filesystem::exists(dir / NotificationsStandIn::FILE_NAME));
    }
}

TEST_F(NotificationsStandInTest, ThePermissionRequestIsPendingForItsDelayThenAnswersAsSet) {
    struct Case {
        bool granted;
        double delay;
        int pendingFrames; // frames it reads Pending, at 1/8 s a frame
    };
    // At 1/8 s a frame, 1 s is answered on frame 8 and so reads pending for 7, and 0.5 s on frame
    // 4 after 3. A delay of 0 still waits for the next frame, so its answer is never there at
    // once.
    for (Case c : {Case{true, 1.0, 7}, Case{false, 0.5, 3}, Case{true, 0, 0}}) {
        settings.notifications.permissionGranted = c.granted;
        settings.notifications.permissionDelaySeconds = c.delay;
        auto n = Start();
        // The answer comes through this object, whose status is read again as frames pass; no
        // callback is involved.
        PermissionRequest request = n->RequestPermission();
        EXPECT_EQ(request.Status(), NotificationPermission::Pending)
            << "pending at least until the next frame";
        Frames(c.pendingFrames);
        EXPECT_EQ(request.Status(), NotificationPermission::Pending) << c.delay;
        Frames(1);
        EXPECT_EQ(request.Status(),
                  c.granted ? NotificationPermission::Allowed : NotificationPermission::Denied)
            << c.delay;
    }
}

TEST_F(NotificationsStandInTest, TheListingPrintsPendingNotificationsInFireTimeOrder) {
    {
        auto n = Start();
        // The later one is scheduled first and gets id 1, so the expected listing, with #2 on top,
        // can only come from sorting by fire time.
        n->Schedule("Tollvane", "later", CHANNEL.id, MONDAY_10.AddSeconds(2 * 86400));
        n->Schedule("Tollvane", "sooner", CHANNEL.id, MONDAY_10.AddSeconds(86400));
    }
    std::ostringstream out;
    // Called without an instance: it works from the file that the instance in the block above left
    // in the directory.
    EXPECT_TRUE(NotificationsStandIn::PrintPending(dir.Dir(), out));
    EXPECT_EQ(out.str(), "2 pending notifications:\n"
                         "  #2  2024-03-05T10:00:00+01:00  [Pennowick_notifications]  Tollvane: sooner\n"
                         "  #1  2024-03-06T10:00:00+01:00  [Pennowick_notifications]  Tollvane: later\n");

    // A directory without a file counts as an empty list, not as a failure, so the call still
    // returns true.
    TempDir empty;
    std::ostringstream none;
    EXPECT_TRUE(NotificationsStandIn::PrintPending(empty.Dir(), none));
    EXPECT_NE(none.str().find("No pending notifications"), std::string::npos);

    // The brace is column 1 and the parser fails on the letter after it, hence column 2. Here the
    // problem goes to the output stream, and the result is false.
    WriteText(empty / NotificationsStandIn::FILE_NAME, "{oops");
    std::ostringstream bad;
    EXPECT_FALSE(NotificationsStandIn::PrintPending(empty.Dir(), bad));
    EXPECT_NE(bad.str().find("line 1, column 2"), std::string::npos) << bad.str();
}

} // namespace
