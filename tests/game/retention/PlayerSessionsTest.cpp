// Play sessions: the stored text, closing and taking back the session at background and return,
// the 3-minute continuation across starts, the 10-session cap, the weekday/weekend split, the day
// shift, and a stored history that cannot be read.
#include <nlohmann/json.hpp>

#include "RetentionFixture.h"
#include "game/retention/DateTimeFormat.h"

using namespace retention_test;
using engine::PlayerPrefs;

namespace {

// 5 March 2024 is a Tuesday, 8 March a Friday, 9 March a Saturday.
const LocalDateTime TUESDAY_18_02_11 = At(2024, 3, 5, 18, 2, 11);
// The whole stored text for one run that starts at TUESDAY_18_02_11. It is compared character by
// character, so member order, date pattern and the lack of blanks all count.
const char* ONE_SESSION = R"([{"Start":"05.03.2024 18:02:11","End":"05.03.2024 18:40:53"}])";

// An end of Session::MIN_DATE_TIME stands for a session that is still open.
Session MakeSession(const LocalDateTime& start, const LocalDateTime& end) {
    Session s;
    s.Start = start;
    s.End = end;
    return s;
}

// Plays device events on a hand-set clock and then reads the stored text. Loading opens a session,
// a pause or quit appends it to the history and writes it, and a return takes that entry out
// again. The lists and the current session are static members of PlayerSessions, so they outlive
// the world and are cleared only when the fixture resets the class-wide state for a new process.
class PlayerSessionsTest : public RetentionFixture {
protected:
    // A running game whose history is loaded at `now`.
    PlayerSessions* LoadAt(const LocalDateTime& now) {
        // The clock has to be set before the load, which takes both the session's start and the
        // weekday or weekend choice from it.
        clock->Set(now);
        // Each call adds another notifications object to the world, so use it once per process. A
        // test that loads again in the same process calls LoadSessions on the returned pointer.
        PlayerSessions* sessions = MakeNotificationsObject()->GetComponent<PlayerSessions>();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(sessions->LoadSessions());
        return sessions;
    }
    // One whole run from `start` to a quit at `end`, then a new process at `next`.
    void Run(const LocalDateTime& start, const LocalDateTime& end, const LocalDateTime& next) {
        LoadAt(start);
        // Afterwards the new process has loaded nothing: check the store, or call LoadAt to see
        // the lists.
        QuitAndRestart(end, next);
    }
    // Reads the preference store through the game's own parser, not the lists in memory.
    static std::vector<Session> StoredSessions(const char* key) { return PlayerSessions::GetSessions(key); }
    static std::string Text(const Session& s) {
        // The pattern has no UTC offset, so two sessions that differ only in offset give the same
        // text.
        return DateTimeFormat::Format(s.Start) + " - " + DateTimeFormat::Format(s.End);
    }
};

// ---- stored text ---------------------------------------------------------------------------------

TEST_F(PlayerSessionsTest, OneSessionIsStoredExactlyInTheHistoryTextForm) {
    LoadAt(TUESDAY_18_02_11);
    PauseAt(At(2024, 3, 5, 18, 40, 53));
    EXPECT_EQ(Stored("Sessions"), ONE_SESSION);
    // A Tuesday run must leave the weekend key absent, and looking up the day shift must not
    // create its key.
    EXPECT_FALSE(PlayerPrefs::HasKey("WeekendSessions"));
    EXPECT_FALSE(PlayerPrefs::HasKey("CheatDays"));
}

TEST_F(PlayerSessionsTest, StoredTextListsSessionsOldestFirstWithStartBeforeEnd) {
    std::vector<Session> history = {MakeSession(At(2024, 3, 4, 9, 5, 0), At(2024, 3, 4, 9, 30, 7)),
                                    MakeSession(At(2024, 3, 5, 21, 0, 0), At(2024, 3, 5, 22, 15, 59))};
    const std::string text = PlayerSessions::ToStoredText(history);
    EXPECT_EQ(text, R"([{"Start":"04.03.2024 09:05:00","End":"04.03.2024 09:30:07"},)"
                    R"({"Start":"05.03.2024 21:00:00","End":"05.03.2024 22:15:59"}])");
    EXPECT_EQ(PlayerSessions::ToStoredText({}), "[]");

    // Any JSON writer with the members in this order and no blanks gives the same text.
    nlohmann::ordered_json same = nlohmann::ordered_json::array();
    // ordered_json keeps members in the order given; plain nlohmann::json sorts them by name and
    // would put End before Start.
    for (const Session& s : history)
        same.push_back({{"Start", DateTimeFormat::Format(s.Start)}, {"End", DateTimeFormat::Format(s.End)}});
    EXPECT_EQ(same.dump(), text);

    PlayerPrefs::SetString("Sessions", text);
    std::vector<Session> back = StoredSessions("Sessions");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(Text(back[0]), "04.03.2024 09:05:00 - 04.03.2024 09:30:07");
    EXPECT_EQ(Text(back[1]), "05.03.2024 21:00:00 - 05.03.2024 22:15:59");
    // From 21:00:00 to 22:15:59 is 75 minutes and 59 seconds, 4559 s in all.
    EXPECT_EQ(back[1].Duration(), TimeSpan(75 * 60 + 59));
}

TEST_F(PlayerSessionsTest, AHistoryWrittenWithBlanksOrExtraMembersStillReads) {
    // End comes before Start here and an unknown member follows, so the reader has to find members
    // by name and skip the rest.
    PlayerPrefs::SetString("Sessions",
                           "[ {\"End\": \"05.03.2024 18:40:53\", \"Start\": \"05.03.2024 18:02:11\","
                           " \"note\": 1} ]\n");
    std::vector<Session> back = StoredSessions("Sessions");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(Text(back[0]), "05.03.2024 18:02:11 - 05.03.2024 18:40:53");
    EXPECT_TRUE(StoredSessions("WeekendSessions").empty()) << "a missing key is an empty history";
    PlayerPrefs::SetString("WeekendSessions", "");
    EXPECT_TRUE(StoredSessions("WeekendSessions").empty());
}

// ---- background, return, quit ----------------------------------------------------------------------

TEST_F(PlayerSessionsTest, ReturningFromTheBackgroundContinuesTheSessionWithItsStart) {
    LoadAt(At(2024, 3, 5, 10, 0, 0));
    PauseAt(At(2024, 3, 5, 10, 30, 0));
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 10:00:00","End":"05.03.2024 10:30:00"}])");
    ResumeAt(At(2024, 3, 5, 11, 0, 0));
    EXPECT_EQ(Stored("Sessions"), "[]") << "the entry appended at the pause is taken back";
    PauseAt(At(2024, 3, 5, 11, 15, 0));
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 10:00:00","End":"05.03.2024 11:15:00"}])")
        << "time in the background counts as part of the session";
    // The game must be back in the foreground before the quit; a quit while paused would leave the
    // End at 11:15.
    ResumeAt(At(2024, 3, 5, 11, 20, 0));
    clock->Set(At(2024, 3, 5, 11, 45, 0));
    world->SendApplicationQuit();
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 10:00:00","End":"05.03.2024 11:45:00"}])");
}

TEST_F(PlayerSessionsTest, ReturningKeepsTheSessionsOfEarlierRuns) {
    // The gap up to 12:00 is far beyond three minutes, so the next load opens a new session and
    // leaves this one in the history.
    Run(At(2024, 3, 5, 8, 0, 0), At(2024, 3, 5, 8, 30, 0), At(2024, 3, 5, 12, 0, 0));
    LoadAt(At(2024, 3, 5, 12, 0, 0));
    PauseAt(At(2024, 3, 5, 12, 10, 0));
    // The history held two entries after the pause. Only the one that pause added may go, which
    // leaves the 08:00 session.
    ResumeAt(At(2024, 3, 5, 12, 20, 0));
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 08:00:00","End":"05.03.2024 08:30:00"}])");
}

TEST_F(PlayerSessionsTest, NothingIsRecordedBeforeTheHistoryIsLoaded) {
    // LoadSessions is not called in this test, so the pause, the return and the quit must each
    // leave the store untouched.
    MakeNotificationsObject();
    PauseAt(At(2024, 3, 5, 10, 30, 0));
    ResumeAt(At(2024, 3, 5, 10, 40, 0));
    clock->Set(At(2024, 3, 5, 10, 50, 0));
    world->SendApplicationQuit();
    EXPECT_FALSE(PlayerPrefs::HasKey("Sessions"));
    EXPECT_FALSE(PlayerPrefs::HasKey("WeekendSessions"));
    EXPECT_FALSE(Sessions()->isReady);
}

TEST_F(PlayerSessionsTest, AReturnAfterAPauseFromBeforeTheLoadTakesNothingBack) {
    // The permission prompt can send the game to the background before the history is loaded; the
    // return that follows must not take away a session of an earlier run.
    Run(At(2024, 3, 5, 8, 0, 0), At(2024, 3, 5, 8, 30, 0), At(2024, 3, 5, 12, 0, 0));
    PlayerSessions* sessions = MakeNotificationsObject()->GetComponent<PlayerSessions>();
    PauseAt(At(2024, 3, 5, 12, 0, 5));
    ASSERT_TRUE(sessions->LoadSessions());
    ResumeAt(At(2024, 3, 5, 12, 0, 10));
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 08:00:00","End":"05.03.2024 08:30:00"}])");
    // The list in memory is checked as well as the store: an entry lost only here would vanish
    // from the store at the next write.
    ASSERT_EQ(PlayerSessions::sessions.size(), 1u);
    EXPECT_EQ(Text(PlayerSessions::sessions[0]), "05.03.2024 08:00:00 - 05.03.2024 08:30:00");
}

TEST_F(PlayerSessionsTest, QuittingFromTheBackgroundDoesNotRecordTheSessionTwice) {
    LoadAt(At(2024, 3, 5, 10, 0, 0));
    PauseAt(At(2024, 3, 5, 10, 30, 0));
    clock->Set(At(2024, 3, 5, 13, 0, 0));
    // The pause at 10:30 has already closed and stored the session and no return reopened it, so
    // the quit neither adds an entry nor moves the End to 13:00.
    world->SendApplicationQuit();
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 10:00:00","End":"05.03.2024 10:30:00"}])");
}

TEST_F(PlayerSessionsTest, LoadingTwiceOpensOneSession) {
    PlayerSessions* sessions = LoadAt(At(2024, 3, 5, 10, 0, 0));
    clock->Set(At(2024, 3, 5, 10, 5, 0));
    EXPECT_TRUE(sessions->LoadSessions());
    // The second load reports success but keeps the open session: its start stays 10:00 instead of
    // moving to 10:05.
    EXPECT_EQ(PlayerSessions::currentSession.Start, At(2024, 3, 5, 10, 0, 0));
    EXPECT_EQ(PlayerSessions::currentSession.End, Session::MIN_DATE_TIME);
}

// ---- continuation across starts -----------------------------------------------------------------

TEST_F(PlayerSessionsTest, AStartWithinThreeMinutesOfTheLastEndContinuesThatSession) {
    // The new start comes 150 s after the last end, under the limit of 180 s.
    Run(At(2024, 3, 5, 19, 0, 0), At(2024, 3, 5, 20, 0, 0), At(2024, 3, 5, 20, 2, 30));
    LoadAt(At(2024, 3, 5, 20, 2, 30));
    EXPECT_TRUE(PlayerSessions::sessions.empty()) << "the last session is taken out to be continued";
    // A continued session keeps its old End until the next pause or quit replaces it.
    EXPECT_EQ(Text(PlayerSessions::currentSession), "05.03.2024 19:00:00 - 05.03.2024 20:00:00");
    // Still stored as it was until the next background or quit writes it back with a later End.
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 19:00:00","End":"05.03.2024 20:00:00"}])");
    QuitAndRestart(At(2024, 3, 5, 20, 40, 0), At(2024, 3, 6, 9, 0, 0));
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"05.03.2024 19:00:00","End":"05.03.2024 20:40:00"}])");
}

// The limit is strict: 179 s continues the session, 180 s opens a new one. A negative gap, from a
// clock set back, counts as continuing.
TEST_F(PlayerSessionsTest, TheGapDecidesBetweenContinuingAndANewSession) {
    struct Case {
        const char* what;
        LocalDateTime next;
        size_t storedAfter; // sessions in the history after the second run's quit
    } cases[] = {
        {"2:59 later", At(2024, 3, 5, 20, 2, 59), 1},
        {"exactly 3:00 later", At(2024, 3, 5, 20, 3, 0), 2},
        {"a day later", At(2024, 3, 6, 20, 0, 0), 2},
        {"the clock went back an hour", At(2024, 3, 5, 19, 0, 0), 1},
    };
    for (const Case& c : cases) {
        // Every case needs an empty store, or sessions of the case before would be counted in
        // storedAfter.
        Reinstall(MONDAY_10);
        Run(At(2024, 3, 5, 19, 30, 0), At(2024, 3, 5, 20, 0, 0), c.next);
        LoadAt(c.next);
        // Only a continued session can have the first run's start; a new one starts at c.next.
        bool continued = PlayerSessions::currentSession.Start == At(2024, 3, 5, 19, 30, 0);
        EXPECT_EQ(continued, c.storedAfter == 1) << c.what;
        // The second run must end before counting, since a continued session is written back only
        // then. Continuing replaces the stored entry and gives 1, a new session gives 2.
        QuitAndRestart(c.next.AddSeconds(600), MONDAY_10);
        EXPECT_EQ(StoredSessions("Sessions").size(), c.storedAfter) << c.what;
    }
}

// On the nights the clocks change the wall clock jumps an hour; the gap is the time that passed.
TEST_F(PlayerSessionsTest, AcrossADaylightSavingChangeTheGapIsTheTimeThatPassed) {
    struct Case {
        const char* what;
        int64_t change;
        int before, after; // offsets
        // Times carry their own offset, 60 unless given. In the first case 01:59 at +60 is 00:59
        // UTC and 03:01 at +120 is 01:01 UTC, a gap of 2 minutes. In the third, 02:58 at +120 is
        // 00:58 UTC and 02:03 at +60 is 01:03 UTC, a gap of 5.
        LocalDateTime start, quit, next;
        bool continued;
    } cases[] = {
        {"spring, back 2 minutes later (62 on the wall clock)", SPRING_2024, 60, 120,
         At(2024, 3, 31, 1, 30, 0), At(2024, 3, 31, 1, 59, 0), At(2024, 3, 31, 3, 1, 0, 120), true},
        {"spring, back 4 minutes later", SPRING_2024, 60, 120, At(2024, 3, 31, 1, 30, 0),
         At(2024, 3, 31, 1, 59, 0), At(2024, 3, 31, 3, 3, 0, 120), false},
        {"autumn, back 5 minutes later (55 earlier on the wall clock)", AUTUMN_2024, 120, 60,
         At(2024, 10, 27, 2, 30, 0, 120), At(2024, 10, 27, 2, 58, 0, 120), At(2024, 10, 27, 2, 3, 0), false},
        {"autumn, back 2 minutes later", AUTUMN_2024, 120, 60, At(2024, 10, 27, 2, 30, 0, 120),
         At(2024, 10, 27, 2, 59, 0, 120), At(2024, 10, 27, 2, 1, 0), true},
    };
    for (const Case& c : cases) {
        Reinstall(MONDAY_10);
        // This must follow Reinstall, which replaces the clock. The fixture remembers the change
        // and gives it to the clock of the process that Run starts.
        ChangeOffsetAt(c.change, c.before, c.after);
        Run(c.start, c.quit, c.next);
        LoadAt(c.next);
        EXPECT_EQ(PlayerSessions::currentSession.Start == c.start, c.continued) << c.what;
        // The clocks change on a Sunday night: the weekend history.
        EXPECT_EQ(PlayerSessions::weekendSessions.size(), c.continued ? 0u : 1u) << c.what;
    }
}

// ---- cap -----------------------------------------------------------------------------------------

TEST_F(PlayerSessionsTest, AnEleventhSessionDropsTheOldest) {
    // These days include a weekend, which does not matter: the text goes straight under the
    // weekday key, and the history is chosen by the day of a run, not by its entries.
    std::vector<Session> ten;
    for (int day = 1; day <= 10; ++day)
        ten.push_back(MakeSession(At(2024, 2, day, 9), At(2024, 2, day, 9, 30)));
    PlayerPrefs::SetString("Sessions", PlayerSessions::ToStoredText(ten));
    Run(At(2024, 3, 5, 12, 0, 0), At(2024, 3, 5, 12, 20, 0), MONDAY_10);

    std::vector<Session> stored = StoredSessions("Sessions");
    ASSERT_EQ(stored.size(), 10u);
    // Ten stored plus one new makes eleven, so 1 February is dropped and 2 February becomes the
    // oldest.
    EXPECT_EQ(Text(stored.front()), "02.02.2024 09:00:00 - 02.02.2024 09:30:00");
    EXPECT_EQ(Text(stored.back()), "05.03.2024 12:00:00 - 05.03.2024 12:20:00");
    // Counts the raw stored entries, so a cap applied only while reading would not pass.
    EXPECT_EQ(nlohmann::json::parse(Stored("Sessions")).size(), 10u);
}

TEST_F(PlayerSessionsTest, ManyRunsKeepTheTenMostRecent) {
    // Thirteen five-minute runs on one Tuesday, five minutes apart: 08:00, 08:10, ... 10:00.
    const LocalDateTime first = At(2024, 3, 5, 8, 0, 0);
    // The 300 s between runs is over the three-minute limit, so no run continues the one before.
    // Of the runs 0 to 12 the first three drop out, which leaves run 3 at 08:30 as the oldest and
    // run 12 at 10:00 as the newest.
    for (int run = 0; run < 13; ++run)
        Run(first.AddSeconds(run * 600), first.AddSeconds(run * 600 + 300),
            first.AddSeconds(run * 600 + 600));
    std::vector<Session> stored = StoredSessions("Sessions");
    ASSERT_EQ(stored.size(), 10u);
    EXPECT_EQ(Text(stored.front()), "05.03.2024 08:30:00 - 05.03.2024 08:35:00");
    EXPECT_EQ(Text(stored.back()), "05.03.2024 10:00:00 - 05.03.2024 10:05:00");
}

// ---- weekday and weekend -----------------------------------------------------------------------

TEST_F(PlayerSessionsTest, AWeekendRunRecordsIntoTheWeekendHistoryOnly) {
    // Filled beforehand so that a Saturday run writing to the wrong history would show up as a
    // changed text.
    PlayerPrefs::SetString("Sessions", ONE_SESSION);
    Run(At(2024, 3, 9, 15, 0, 0), At(2024, 3, 9, 16, 0, 0), MONDAY_10);
    EXPECT_EQ(Stored("Sessions"), ONE_SESSION);
    EXPECT_EQ(Stored("WeekendSessions"), R"([{"Start":"09.03.2024 15:00:00","End":"09.03.2024 16:00:00"}])");
}

TEST_F(PlayerSessionsTest, AFridayRunQuitAfterMidnightStaysInTheWeekdayHistory) {
    LoadAt(At(2024, 3, 8, 23, 30, 0));
    EXPECT_FALSE(PlayerSessions::isWeekendToday);
    // The quit falls on Saturday, but the history was chosen at the load on Friday and stays
    // chosen for the whole run.
    QuitAndRestart(At(2024, 3, 9, 0, 20, 0), MONDAY_10);
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"08.03.2024 23:30:00","End":"09.03.2024 00:20:00"}])");
    EXPECT_FALSE(PlayerPrefs::HasKey("WeekendSessions"));
}

TEST_F(PlayerSessionsTest, ASaturdayRunContinuedOnMondayStaysInTheWeekendHistory) {
    LoadAt(At(2024, 3, 9, 23, 0, 0));
    EXPECT_TRUE(PlayerSessions::isWeekendToday);
    // 11 March is a Monday, and the pause still writes to the history picked at Saturday's load.
    PauseAt(At(2024, 3, 11, 8, 0, 0));
    EXPECT_FALSE(PlayerPrefs::HasKey("Sessions"));
    EXPECT_EQ(Stored("WeekendSessions"), R"([{"Start":"09.03.2024 23:00:00","End":"11.03.2024 08:00:00"}])");
}

TEST_F(PlayerSessionsTest, ShiftedDaysMoveTheTimesButNotTheChoiceOfHistory) {
    // Real Thursday 7 March; shifted two days it reads Saturday 9 March.
    PlayerPrefs::SetInt("CheatDays", 2);
    LoadAt(At(2024, 3, 7, 18, 0, 0));
    // The choice follows the real Thursday, while the times stored below carry the shifted date.
    EXPECT_FALSE(PlayerSessions::isWeekendToday);
    PauseAt(At(2024, 3, 7, 19, 0, 0));
    EXPECT_EQ(Stored("Sessions"), R"([{"Start":"09.03.2024 18:00:00","End":"09.03.2024 19:00:00"}])");
    EXPECT_FALSE(PlayerPrefs::HasKey("WeekendSessions"));
    LocalDateTime preferred = PlayerSessions::GetMostFrequentActiveSessionTime(false);
    // The only session begins at 18:00; the preferred time is ten minutes earlier, on today's
    // shifted date.
    EXPECT_EQ(DateTimeFormat::Format(preferred), "09.03.2024 17:50:00");
}

// ---- a stored history that cannot be read ----------------------------------------------------------

TEST_F(PlayerSessionsTest, AnUnreadableHistoryIsReportedWithItsKeyAndPositionAndLeftAlone) {
    struct Case {
        const char* key;
        const char* text;
        const char* position; // as the report gives it
    } cases[] = {
        {"Sessions", R"([{"Start":"05.03.2024 18:02:11","End":}])", "line 1, column 39"},
        {"Sessions", "[{\"Start\":\"05.03.2024 18:02:11\",\n\"End\":\"05.03.2024 18:40:53\"}",
         "line 2, column 29"},
        {"WeekendSessions", R"([{"Start":"05.03.2024 18:02:11"}])", "/0: missing field \"End\""},
        {"Sessions", R"({"Start":"05.03.2024 18:02:11","End":"05.03.2024 18:40:53"})",
         "/: expected an array"},
        {"Sessions", R"([{"Start":"05.03.2024 18:02:11","End":"05.03.2024 18:40:53"},{"Start":7,"End":"x"}])",
         "/1/Start: expected a string"},
        {"WeekendSessions", R"([{"Start":"5.3.2024 18:02:11","End":"05.03.2024 18:40:53"}])",
         "/0/Start: \"5.3.2024 18:02:11\" is not a date-time in the pattern dd.MM.yyyy HH:mm:ss"},
    };
    for (const Case& c : cases) {
        Restart(At(2024, 3, 5, 10, 0, 0));
        PlayerPrefs::SetString(c.key, c.text);
        // Starts capturing just before the load, so that the count below covers what the load
        // reports.
        engine::LogCapture log;
        // LoadAt cannot be used here, because it expects the load to succeed.
        PlayerSessions* sessions = MakeNotificationsObject()->GetComponent<PlayerSessions>();
        EXPECT_FALSE(sessions->LoadSessions()) << c.text;
        EXPECT_FALSE(sessions->isReady);
        // Fatal on purpose: front() below must not be called on an empty list.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u) << c.text;
        const std::string& line = log.Entries().front().text;
        EXPECT_NE(line.find(std::string("preference \"") + c.key + "\""), std::string::npos) << line;
        EXPECT_NE(line.find(c.position), std::string::npos) << line;

        // The run records nothing, into that history or the other.
        PauseAt(At(2024, 3, 5, 10, 30, 0));
        ResumeAt(At(2024, 3, 5, 10, 31, 0));
        clock->Set(At(2024, 3, 5, 11, 0, 0));
        world->SendApplicationQuit();
        // Any write to this key would replace the text that could not be read, so it must come
        // back unchanged.
        EXPECT_EQ(Stored(c.key), c.text);
        const char* other = std::string(c.key) == "Sessions" ? "WeekendSessions" : "Sessions";
        // One unreadable history stops recording into both: a bad weekend text blocks the weekday
        // history too, although 5 March is a Tuesday.
        EXPECT_FALSE(PlayerPrefs::HasKey(other)) << c.text;
        // Restart keeps the store, so a bad text left under one key would spoil the next case,
        // which may use the other.
        PlayerPrefs::DeleteAll();
    }
}

// ---- preferred time of day ------------------------------------------------------------------------

class PreferredTimeTest : public PlayerSessionsTest {
protected:
    void SetUp() override {
        PlayerSessionsTest::SetUp();
        clock->Set(At(2024, 3, 5, 7, 15, 0)); // today is Tuesday 5 March
        // These tests fill the lists directly and load nothing, so the open session is also set by
        // hand. Its 07:15 start is the answer when there is no history at all.
        PlayerSessions::currentSession = MakeSession(At(2024, 3, 5, 7, 15, 0), Session::MIN_DATE_TIME);
    }
    // Sessions as "HH:mm-HH:mm" (seconds optional) on days spread over the week before.
    static std::vector<Session> Spans(std::initializer_list<std::pair<const char*, const char*>> spans) {
        std::vector<Session> out;
        // Each span gets the next day from 20 February on. Both its ends share that date, so
        // 23:30:00 to 00:30:00 gives an End earlier than its Start.
        int day = 20;
        for (const auto& [from, to] : spans) {
            std::string date = std::to_string(day++) + ".02.2024 ";
            // The parse results are dereferenced unchecked, so every span has to form a valid
            // date-time.
            out.push_back(
                MakeSession(*DateTimeFormat::Parse(date + from), *DateTimeFormat::Parse(date + to)));
        }
        return out;
    }
    static std::string Preferred(bool weekend) {
        return DateTimeFormat::Format(PlayerSessions::GetMostFrequentActiveSessionTime(weekend));
    }
};

TEST_F(PreferredTimeTest, AnEmptyHistoryGivesTheCurrentSessionsStart) {
    // The start comes back as it is, without the ten minutes taken off a window's start.
    EXPECT_EQ(Preferred(false), "05.03.2024 07:15:00");
    EXPECT_EQ(Preferred(true), "05.03.2024 07:15:00");
}

TEST_F(PreferredTimeTest, WindowSearchOnWorkedCases) {
    struct Case {
        const char* what;
        std::vector<Session> history;
        // Ten minutes before the start of the best window, on today's date: 18:00 gives 17:50. A
        // window at 00:00 gives 23:50 on 4 March, the day before. When windows hold equal play the
        // earliest wins, so 09:00 beats 21:00.
        const char* preferred;
    } cases[] = {
        {"one session 18:00-19:00: window [18:00, 19:00) of length 60", Spans({{"18:00:00", "19:00:00"}}),
         "05.03.2024 17:50:00"},
        {"09:00-09:30 and 21:00-21:30: the earliest 30-minute window stays best",
         Spans({{"09:00:00", "09:30:00"}, {"21:00:00", "21:30:00"}}), "05.03.2024 08:50:00"},
        {"the window with more play wins", Spans({{"09:00:00", "09:30:00"}, {"21:00:00", "21:40:00"}}),
         "05.03.2024 20:50:00"},
        {"seconds count: 300 s at 15:00 beat 299 s at 10:00",
         Spans({{"10:00:00", "10:04:59"}, {"15:00:00", "15:05:00"}}), "05.03.2024 14:50:00"},
        {"overlapping sessions on different dates add up",
         Spans({{"12:10:00", "12:50:00"}, {"12:20:00", "12:40:00"}, {"07:00:00", "07:45:00"}}),
         "05.03.2024 11:45:00"},
        {"a session past midnight never meets a window; the other one decides",
         Spans({{"23:30:00", "00:30:00"}, {"12:00:00", "12:20:00"}}), "05.03.2024 11:50:00"},
        {"no play at all: ten minutes before today's midnight", Spans({{"16:00:00", "16:00:00"}}),
         "04.03.2024 23:50:00"},
        {"a window at midnight", Spans({{"00:00:00", "00:40:00"}}), "04.03.2024 23:50:00"},
        {"play in the last minutes of the day", Spans({{"23:55:00", "23:59:59"}}), "05.03.2024 23:45:00"},
    };
    for (const Case& c : cases) {
        // The weekend list stays empty, so the result can come only from this history or the
        // current session.
        PlayerSessions::sessions = c.history;
        EXPECT_EQ(Preferred(false), c.preferred) << c.what;
    }
}

TEST_F(PreferredTimeTest, EachRequestPrefersItsOwnHistoryAndFallsBackToTheOther) {
    std::vector<Session> weekday = Spans({{"18:00:00", "19:00:00"}});
    std::vector<Session> weekend = Spans({{"11:00:00", "12:00:00"}});

    PlayerSessions::sessions = weekday;
    PlayerSessions::weekendSessions = weekend;
    EXPECT_EQ(Preferred(false), "05.03.2024 17:50:00");
    EXPECT_EQ(Preferred(true), "05.03.2024 10:50:00");

    // With one list empty the other is tried before the current session, whose start would show up
    // here as 07:15.
    PlayerSessions::weekendSessions.clear();
    EXPECT_EQ(Preferred(true), "05.03.2024 17:50:00") << "no weekend play yet: the weekday history";

    PlayerSessions::sessions.clear();
    PlayerSessions::weekendSessions = weekend;
    EXPECT_EQ(Preferred(false), "05.03.2024 10:50:00") << "no weekday play yet: the weekend history";
}

TEST_F(PreferredTimeTest, TheDateIsTodayOnTheShiftedClock) {
    PlayerSessions::sessions = Spans({{"18:00:00", "19:00:00"}});
    // Set after the history is in place: the shift moves only the date of the answer, from 5 to 7
    // March, and leaves the time of day at 17:50.
    PlayerPrefs::SetInt("CheatDays", 2);
    EXPECT_EQ(Preferred(false), "07.03.2024 17:50:00");
}

} // namespace
