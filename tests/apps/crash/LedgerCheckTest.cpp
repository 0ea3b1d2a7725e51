// The crash checker's judgement of a ledger against the store a crash left: what it accepts (a change
// cut between intent and done, either way) and each fault it must name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/crash/LedgerCheck.h"

using crash::LedgerCheck;
using crash::StoreState;

namespace {

// Builds a store that exists, with nothing bought and no results owed unless the caller says so,
// so that a case spells out only what matters to it. Store(3, 100, {}, 2) is a store on day 3 with
// money 100 that still owes the results of day 2.
StoreState Store(int day, int money, std::set<std::string> bought = {}, int owedDay = 0) {
    StoreState s;
    s.exists = true;
    s.day = day;
    s.money = money;
    s.bought = std::move(bought);
    s.owedDay = owedDay;
    return s;
}

// The ledger is fed whole before the store is judged. Since violation is matched as a substring,
// the checker may reword the rest of its message without breaking a case.
struct Case {
    const char* name;
    std::vector<std::string> ledger;
    StoreState store;
    const char* violation; // a part of the one expected violation; nullptr for none
};

// The figures of these lines form a chain: from 100, the purchase of 80 leaves 20, the results' 75
// makes 175 and the advert's 75 makes 250. Changing one amount means changing the before and after
// of the lines that follow it, and the stores in the cases below.
const char* const START = "start day=2 money=100 bought=";
const char* const BUY_INTENT = "buy upgrade=Seats1 cost=80 before=100 after=20 phase=intent";
const char* const BUY_DONE = "buy upgrade=Seats1 cost=80 before=100 after=20 phase=done";
const char* const PAY_INTENT = "pay day=2 source=results amount=75 before=100 after=175 phase=intent";
const char* const PAY_DONE = "pay day=2 source=results amount=75 before=100 after=175 phase=done";
const char* const PAY_UNSAVED = "pay day=2 source=results amount=75 before=100 after=175 phase=unsaved";
// The advert's payment starts from 175, so it fits only behind the results' payment, whether that
// one was saved or is still waiting.
const char* const AD_INTENT = "pay day=2 source=advert amount=75 before=175 after=250 phase=intent";
const char* const AD_UNSAVED = "pay day=2 source=advert amount=75 before=175 after=250 phase=unsaved";
const char* const AD_DONE = "pay day=2 source=advert amount=75 before=175 after=250 phase=done";
// Changes whose saves failed (a full disk) waiting in the game: the day, its results, the advert's.
const std::vector<std::string> WAITING = {START, "day stored=3 phase=unsaved", PAY_INTENT, PAY_UNSAVED,
                                          AD_INTENT, AD_UNSAVED};

class LedgerCheckCases : public ::testing::TestWithParam<Case> {};

// Faults in the ledger's own lines and faults in the store end up in the same list, so one body
// serves both kinds of case. Asking for exactly one violation also catches a checker that reports
// a single fault twice or adds a false one beside it.
TEST_P(LedgerCheckCases, JudgesTheStoreTheCrashLeft) {
    const Case& c = GetParam();
    LedgerCheck check;
    check.Feed(c.ledger);
    check.CheckStore(c.store);
    const std::vector<std::string>& found = check.Violations();
    if (!c.violation) {
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(found.empty()) << found.front();
        return;
    }
    // This has to be an ASSERT: it leaves the test before found[0] is read from an empty list.
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? "none found" : found.back());
    EXPECT_NE(found[0].find(c.violation), std::string::npos) << found[0];
}

// The WAITING cases accept the state after each leading part of the waiting changes: day 2 with
// 100, day 3 with 100 and day 2 owed, day 3 with 175, day 3 with 250. Day 2 with 175 is refused,
// because the payment would have landed without the day change made before it. The lambda turns
// the case name into the test name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Ledger, LedgerCheckCases,
    ::testing::Values(
        Case{"PurchaseDone", {START, BUY_INTENT, BUY_DONE}, Store(2, 20, {"Seats1"}), nullptr},
        Case{"PurchaseCutAndCommitted", {START, BUY_INTENT}, Store(2, 20, {"Seats1"}), nullptr},
        Case{"PurchaseCutBeforeCommit", {START, BUY_INTENT}, Store(2, 100), nullptr},
        Case{"PurchaseHalfStoredMoneyOnly", {START, BUY_INTENT}, Store(2, 20), "neither before nor after"},
        Case{"PurchaseHalfStoredMarkOnly",
             {START, BUY_INTENT},
             Store(2, 100, {"Seats1"}),
             "neither before nor after"},
        Case{"PurchaseDoneButMarkLost", {START, BUY_INTENT, BUY_DONE}, Store(2, 20), "not stored as bought"},
        Case{"BoughtWithoutPaying", {START}, Store(2, 100, {"Seats1"}), "never paid for"},
        Case{"PaidTwice",
             {START, BUY_INTENT, BUY_DONE, "pay source=other amount=80 before=20 after=100 phase=intent",
              "pay source=other amount=80 before=20 after=100 phase=done", BUY_INTENT, BUY_DONE},
             Store(2, 20, {"Seats1"}),
             "paid for more than once"},
        Case{"PaymentDone", {START, PAY_INTENT, PAY_DONE}, Store(2, 175), nullptr},
        Case{"PaymentCutEitherWay", {START, PAY_INTENT}, Store(2, 100), nullptr},
        Case{"PaymentDoneButMissing", {START, PAY_INTENT, PAY_DONE}, Store(2, 100), "75 missing"},
        Case{"MoneyChangedOutsideTheLedger",
             {START, "pay day=2 source=results amount=5 before=90 after=95 phase=intent"},
             Store(2, 95),
             "outside the ledger"},
        Case{"ResultsPaidTwice",
             {START, PAY_INTENT, PAY_DONE,
              "pay day=2 source=results amount=75 before=175 after=250 phase=intent",
              "pay day=2 source=results amount=75 before=175 after=250 phase=done"},
             Store(2, 250),
             "paid more than once"},
        Case{"AbortedPurchase",
             {START, BUY_INTENT, "buy upgrade=Seats1 cost=80 before=100 after=20 phase=abort"},
             Store(2, 100),
             nullptr},
        Case{"GrantedUpgrade",
             {START, "unlock upgrade=Seats1 phase=intent", "unlock upgrade=Seats1 phase=done"},
             Store(2, 100, {"Seats1"}),
             nullptr},
        Case{"DayStoredResultsOwed", {START, "day stored=3 phase=done"}, Store(3, 100, {}, 2), nullptr},
        Case{"DayStoredResultsLost", {START, "day stored=3 phase=done"}, Store(3, 100), "never paid"},
        Case{"DayStoredResultsPaid",
             {START, "day stored=3 phase=done", PAY_INTENT, PAY_DONE},
             Store(3, 175),
             nullptr},
        Case{"DayCommittedItsLineLost", {START}, Store(3, 100, {}, 2), nullptr},
        Case{"DayBehindTheLedger",
             {START, "day stored=3 phase=done"},
             Store(2, 100, {}, 2),
             "behind the ledger"},
        Case{"DayLineGoesBack",
             {START, "day stored=3 phase=done", "day stored=2 phase=done"},
             Store(2, 100, {}, 2),
             "went backwards"},
        Case{"UnfinishedChangeBeforeAnother",
             {START, BUY_INTENT, PAY_INTENT},
             Store(2, 100),
             "had no done line"},
        Case{"TornOrForeignLine", {START, "pay amount=5 oops"}, Store(2, 100), "not understood"},
        // A crash while changes wait: the store holds the state after some first part of them.
        Case{"WaitingChangesAllLost", WAITING, Store(2, 100), nullptr},
        Case{"WaitingChangesDayLanded", WAITING, Store(3, 100, {}, 2), nullptr},
        Case{"WaitingChangesFirstPayLanded", WAITING, Store(3, 175), nullptr},
        Case{"WaitingChangesAllLanded", WAITING, Store(3, 250), nullptr},
        Case{"WaitingChangesLandedOutOfOrder", WAITING, Store(2, 175), "neither before nor after"},
        Case{"WaitingChangeLandedLater", {START, PAY_INTENT, PAY_UNSAVED, PAY_DONE}, Store(2, 175), nullptr},
        Case{"WaitingChangeLandedButMissing",
             {START, PAY_INTENT, PAY_UNSAVED, PAY_DONE},
             Store(2, 100),
             "75 missing"},
        Case{"DoneBeforeTheChangesThatWaited",
             {START, PAY_INTENT, PAY_UNSAVED, AD_INTENT, AD_DONE},
             Store(2, 250),
             "done line without its intent"},
        Case{"UnsavedWithoutItsIntent", {START, PAY_UNSAVED}, Store(2, 100), "unsaved line without its intent"}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A clean quit is judged from the ledger alone, without a store. The two ledgers differ only in
// the last done line: with it the payment counts once as unsaved and once as landed later, without
// it the change is still waiting and is the one violation.
TEST(LedgerCheck, AQuitThatSaidItSavedLeavesNothingWaiting) {
    LedgerCheck saved;
    saved.Feed({START, PAY_INTENT, PAY_UNSAVED, PAY_DONE});
    EXPECT_TRUE(saved.CheckCleanQuit().empty());
    EXPECT_EQ(saved.Counts().unsaved, 1);
    EXPECT_EQ(saved.Counts().landedLater, 1);
    LedgerCheck waiting;
    waiting.Feed({START, PAY_INTENT, PAY_UNSAVED});
    const std::vector<std::string> found = waiting.CheckCleanQuit();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("has no done line"), std::string::npos) << found[0];
}

// The ledger ends at the intent, so only the store can tell how the purchase went. Money 20 with
// Seats1 bought settles it as committed, and that settled state is what the next start line is
// compared with. The same checker must therefore live across the restarts.
TEST(LedgerCheck, ARestartMustReadWhatTheLedgerLeft) {
    LedgerCheck check;
    check.Feed({START, BUY_INTENT});
    EXPECT_TRUE(check.CheckStore(Store(2, 20, {"Seats1"})).empty());
    EXPECT_EQ(check.Counts().cutCommitted, 1);
    // The next run must see the purchase the store kept.
    check.Feed({"start day=2 money=20 bought=Seats1"});
    EXPECT_TRUE(check.Violations().empty()) << check.Violations().front();
    // This start claims the 100 from before the purchase and no upgrade, which contradicts the 20
    // and Seats1 settled above.
    check.Feed({"start day=2 money=100 bought="});
    ASSERT_EQ(check.Violations().size(), 1u);
    EXPECT_NE(check.Violations()[0].find("from the store"), std::string::npos) << check.Violations()[0];
}

TEST(LedgerCheck, TheStoresDayNeverGoesBackAcrossCrashes) {
    LedgerCheck check;
    check.Feed({START, "day stored=3 phase=done"});
    EXPECT_TRUE(check.CheckStore(Store(3, 100, {}, 2)).empty());
    // The same store may break more than one rule here, so the test looks at the last violation
    // and does not fix their number.
    std::vector<std::string> found = check.CheckStore(Store(2, 100, {}, 2));
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.back().find("went backwards from 3 to 2"), std::string::npos) << found.back();
}

TEST(LedgerCheck, ResultsACrashCutArePaidAtTheNextStart) {
    LedgerCheck check;
    // Day 2 finished and the run died on its results screen: the store owes them.
    check.Feed({START, "day stored=3 phase=done"});
    EXPECT_TRUE(check.CheckStore(Store(3, 100, {}, 2)).empty());
    // The run starts on day 3 but the payment names day 2, the day that was owed. It takes the
    // money from 100 to 175, so the second store may drop its owed day without a violation, and
    // the payment is counted as made after a restart.
    check.Feed({"start day=3 money=100 bought=", PAY_INTENT, PAY_DONE});
    EXPECT_TRUE(check.CheckStore(Store(3, 175)).empty());
    EXPECT_TRUE(check.Violations().empty()) << check.Violations().front();
    EXPECT_EQ(check.Counts().paidAfterRestart, 1);
}

} // namespace
