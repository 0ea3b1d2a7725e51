// What each SDK notification does: its log line and its follow-up request, and the reload back-off
// after failed loads (2, 4, ... 64 seconds for interstitial and rewarded, 1 second for app-open).
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AdsFixture.h"

namespace {

using engine::AdError;
using engine::AdInfo;
using engine::AdReward;

// The text "boom" is expected back in the app-open and rewarded failure log lines, so changing it
// means changing those rows of the table as well.
const AdError BOOM{engine::AdErrorCode::NoFill, "boom"};

AdInfo Info(const char* unit, const char* label) {
    return AdInfo{unit, label, "Harbor Network", "", 0.01};
}

// One row of the parameter table. The action receives the service as an argument instead of
// holding it, because the table is built without a fixture and each test installs its own service.
struct NotificationCase {
    const char* name;
    std::function<void(engine::IAdsService&)> fire;
    const char* logLine;
    const char* followUp; // the load it requests at once: "INTER", "APPOPEN", "REWARDED" or ""
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would print the raw bytes of the row rather than its name.
void PrintTo(const NotificationCase& c, std::ostream* os) {
    *os << c.name;
}

// The lambdas copy the unit id pointers, because they run long after this function has returned
// and its locals are gone.
std::vector<NotificationCase> Cases() {
    const char* I = AdsMagager::InterstitialAdUnitId;
    const char* A = AdsMagager::AppOpenAdUnitId;
    const char* R = AdsMagager::RewardedAdUnitId;
    using S = engine::IAdsService;
    // The three load-failed rows have an empty follow-up even though a failure does lead to a
    // reload: that reload comes after a delay, and the test steps no frames. A rewarded ad asks
    // for its successor both when displayed and when hidden.
    return {
        {"InterLoaded", [=](S& s) { s.interstitial.loaded.Invoke(I, Info(I, "INTER")); },
         "OnInterstitialLoadedEvent", ""},
        {"InterLoadFailed", [=](S& s) { s.interstitial.loadFailed.Invoke(I, BOOM); },
         "OnInterstitialLoadFailedEvent", ""},
        {"InterDisplayed", [=](S& s) { s.interstitial.displayed.Invoke(I, Info(I, "INTER")); },
         "Interstitial ad displayed", ""},
        {"InterHidden", [=](S& s) { s.interstitial.hidden.Invoke(I, Info(I, "INTER")); },
         "OnInterstitialHiddenEvent", "INTER"},
        {"InterDisplayFailed", [=](S& s) { s.interstitial.displayFailed.Invoke(I, BOOM, Info(I, "INTER")); },
         "OnInterstitialAdFailedToDisplayEvent", "INTER"},
        {"InterRevenue", [=](S& s) { s.interstitial.revenuePaid.Invoke(I, Info(I, "INTER")); },
         "Interstitial revenue paid", ""},
        {"AppOpenLoaded", [=](S& s) { s.appOpen.loaded.Invoke(A, Info(A, "APPOPEN")); }, "AppOpen Ad loaded",
         ""},
        {"AppOpenLoadFailed", [=](S& s) { s.appOpen.loadFailed.Invoke(A, BOOM); },
         "AppOpen Ad failed to load: boom", ""},
        {"AppOpenDisplayed", [=](S& s) { s.appOpen.displayed.Invoke(A, Info(A, "APPOPEN")); },
         "AppOpen Ad displayed", ""},
        {"AppOpenClicked", [=](S& s) { s.appOpen.clicked.Invoke(A, Info(A, "APPOPEN")); },
         "AppOpen Ad clicked", ""},
        {"AppOpenHidden", [=](S& s) { s.appOpen.hidden.Invoke(A, Info(A, "APPOPEN")); }, "AppOpen Ad hidden",
         "APPOPEN"},
        {"AppOpenDisplayFailed", [=](S& s) { s.appOpen.displayFailed.Invoke(A, BOOM, Info(A, "APPOPEN")); },
         "AppOpen Ad failed to display: boom", "APPOPEN"},
        {"AppOpenRevenue", [=](S& s) { s.appOpen.revenuePaid.Invoke(A, Info(A, "APPOPEN")); },
         "AppOpen Ad revenue paid", ""},
        {"RewardedLoaded", [=](S& s) { s.rewarded.loaded.Invoke(R, Info(R, "REWARDED")); },
         "Rewarded Ad loaded", ""},
        {"RewardedLoadFailed", [=](S& s) { s.rewarded.loadFailed.Invoke(R, BOOM); },
         "Rewarded Ad load failed: boom", ""},
        {"RewardedDisplayed", [=](S& s) { s.rewarded.displayed.Invoke(R, Info(R, "REWARDED")); },
         "Rewarded Ad displayed", "REWARDED"},
        {"RewardedClicked", [=](S& s) { s.rewarded.clicked.Invoke(R, Info(R, "REWARDED")); },
         "Rewarded Ad clicked", ""},
        {"RewardedRevenue", [=](S& s) { s.rewarded.revenuePaid.Invoke(R, Info(R, "REWARDED")); },
         "Rewarded Ad revenue paid", ""},
        {"RewardedHidden", [=](S& s) { s.rewarded.hidden.Invoke(R, Info(R, "REWARDED")); },
         "Rewarded Ad hidden", "REWARDED"},
        {"RewardedDisplayFailed",
         [=](S& s) { s.rewarded.displayFailed.Invoke(R, BOOM, Info(R, "REWARDED")); },
         "Rewarded Ad failed to display: boom", "REWARDED"},
        {"RewardReceived",
         [=](S& s) {
             // Amount and label differ from each other in kind, so the expected "3 coins" also
             // pins their order in the log line.
             s.rewarded.rewardReceived.Invoke(R, AdReward{"coins", 3}, Info(R, "REWARDED"));
         },
         "Rewarded Ad reward received: 3 coins", ""},
    };
}

class AdsNotificationTest : public AdsFixture, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(AdsNotificationTest, LogsItsLineAndRequestsItsFollowUpLoad) {
    const NotificationCase& c = GetParam();
    Boot(100000);
    // Booting already leaves load requests in the record, so the state before the notification is
    // kept to tell them from the follow-up.
    std::vector<std::string> before = ads->What();
    // Capturing starts after the boot, so that the first captured line belongs to the
    // notification.
    engine::LogCapture log;
    c.fire(*ads);

    std::vector<std::string> lines;
    for (const auto& e : log.Entries())
        lines.push_back(e.text);
    // This has to stop the test, since front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(lines.empty());
    // Just the first line is compared, which leaves the handler free to log more after it.
    EXPECT_EQ(lines.front(), c.logLine);

    std::vector<std::string> after = ads->What();
    // Drops the calls that were there before: with 3 calls before and 4 after, only the fourth
    // remains. This relies on the record growing at its end.
    std::vector<std::string> added(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
    // The follow-up is turned into a std::string so that == compares characters and not pointers.
    // An empty follow-up falls through to the empty unit.
    std::string unit = std::string(c.followUp) == "INTER"      ? AdsMagager::InterstitialAdUnitId
                       : std::string(c.followUp) == "APPOPEN"  ? AdsMagager::AppOpenAdUnitId
                       : std::string(c.followUp) == "REWARDED" ? AdsMagager::RewardedAdUnitId
                                                               : "";
    // The whole list of added calls is compared, so a second load or a load of another format
    // fails the case as surely as a missing one.
    if (unit.empty())
        EXPECT_TRUE(added.empty());
    else
        EXPECT_EQ(added, std::vector<std::string>{std::string("Load ") + c.followUp + " " + unit});
}

INSTANTIATE_TEST_SUITE_P(EveryNotification, AdsNotificationTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<NotificationCase>& p) {
                             // GoogleTest accepts only unique names made of letters, digits and
                             // underscores here, which limits what a row may be called.
                             return std::string(p.param.name);
                         });

class AdsHandlersTest : public AdsFixture {
protected:
    // Fires `failures` load failures one after the other, each as soon as the previous reload has
    // been requested, and returns the delays between each failure and its reload.
    std::vector<double> ReloadDelays(engine::AdFormatEvents& events, const char* unit,
                                     const std::string& load, int failures) {
        std::vector<double> delays;
        for (int i = 0; i < failures; ++i) {
            // Counted before the failure is fired, so that a rise in the count can only come from
            // the reload.
            size_t loads = ads->TimesOf(load).size();
            double failedAt = Now();
            events.loadFailed.Invoke(unit, BOOM);
            // The limit of 200 seconds lies well above the longest expected delay of 64. Time
            // moves in quarter-second frames that are exact in binary, so a 2-second delay is
            // eight frames and can be compared without tolerance.
            double reloadAt = StepUntil([&] { return ads->TimesOf(load).size() > loads; }, 200);
            // No reload came within the limit. Leaving early returns a shorter list, so the
            // caller's comparison fails instead of taking the limit for a delay.
            if (ads->TimesOf(load).size() == loads) break;
            delays.push_back(reloadAt - failedAt);
        }
        return delays;
    }
};

TEST_F(AdsHandlersTest, InterstitialReloadsBackOffUpToSixtyFourSeconds) {
    // The seven delays add up to 190 seconds. The huge cooldown keeps the interstitial cycle from
    // starting during that time.
    AdsMagager* manager = Boot(100000);
    // The delay doubles with each failure: the sixth gives 2^6 = 64, and the seventh would give
    // 128 but is held at 64.
    EXPECT_EQ(ReloadDelays(ads->interstitial, AdsMagager::InterstitialAdUnitId, Inter(), 7),
              (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    // The counter goes on past the cap; only the delay is limited.
    EXPECT_EQ(manager->retryAttempt, 7);

    // A successful load clears the counter, so the next two failures start again at 2 and 4
    // seconds instead of staying at 64.
    ads->interstitial.loaded.Invoke(AdsMagager::InterstitialAdUnitId,
                                    Info(AdsMagager::InterstitialAdUnitId, "INTER"));
    EXPECT_EQ(manager->retryAttempt, 0);
    EXPECT_EQ(ReloadDelays(ads->interstitial, AdsMagager::InterstitialAdUnitId, Inter(), 2),
              (std::vector<double>{2, 4}));
}

TEST_F(AdsHandlersTest, RewardedReloadsBackOffUpToSixtyFourSeconds) {
    AdsMagager* manager = Boot(100000);
    EXPECT_EQ(ReloadDelays(ads->rewarded, AdsMagager::RewardedAdUnitId, Rewarded(), 7),
              (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
    EXPECT_EQ(manager->rewardedRetryAttempt, 7);
    EXPECT_EQ(manager->retryAttempt, 0); // the formats count apart

    // The reset is checked for this format too: after it, one failure waits 2 seconds again.
    ads->rewarded.loaded.Invoke(AdsMagager::RewardedAdUnitId, Info(AdsMagager::RewardedAdUnitId, "REWARDED"));
    EXPECT_EQ(manager->rewardedRetryAttempt, 0);
    EXPECT_EQ(ReloadDelays(ads->rewarded, AdsMagager::RewardedAdUnitId, Rewarded(), 1),
              (std::vector<double>{2}));
}

TEST_F(AdsHandlersTest, AppOpenReloadsAfterOneSecondEveryTime) {
    Boot(100000);
    // Four failures in a row, enough to show that the delay does not grow as it does for the other
    // two formats.
    EXPECT_EQ(ReloadDelays(ads->appOpen, AdsMagager::AppOpenAdUnitId, AppOpen(), 4),
              (std::vector<double>{1, 1, 1, 1}));
}

// Checks the formula directly, without waiting through frames. The row with 1000 failures matters
// because 2^1000 is far beyond the range of a float, so the cap has to hold there as well.
TEST_F(AdsHandlersTest, RetryDelayFormula) {
    const std::vector<std::pair<int, float>> table = {{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                                      {5, 32}, {6, 64}, {7, 64}, {1000, 64}};
    for (const auto& [failures, delay] : table)
        EXPECT_FLOAT_EQ(AdsMagager::RetryDelaySeconds(failures), delay) << failures;
}

TEST_F(AdsHandlersTest, EveryNotificationHasAHandlerAndTheyGoWithTheManager) {
    AdsMagager* manager = Boot();
    // initialized, 7 interstitial, 7 app-open, 8 rewarded
    EXPECT_EQ(ads->HandlerCount(), 23u);
    // The step lets the destruction finish. Handlers left behind would be called on a manager that
    // no longer exists.
    engine::Destroy(manager->gameObject());
    Step();
    EXPECT_EQ(ads->HandlerCount(), 0u);
    // A late notification reaches nothing.
    ads->rewarded.rewardReceived.Invoke(AdsMagager::RewardedAdUnitId, AdReward{"coins", 1},
                                        Info(AdsMagager::RewardedAdUnitId, "REWARDED"));
}

} // namespace
