// The advertising manager's start: the ready sequence, its two roads (first launch and later
// launches) and the wait of at most 15 seconds for the launch app-open ad.
#include <ostream>
#include <string>
#include <vector>

#include "AdsFixture.h"

using engine::PlayerPrefs;

namespace {

class AdsBootTest : public AdsFixture {};

TEST_F(AdsBootTest, NothingHappensBeforeTheSdkIsReady) {
    AdsMagager* manager = MakeManager();
    manager->Init([this] { ++inited; });
    Advance(30);
    EXPECT_EQ(ads->What(), std::vector<std::string>{"Initialize"});
    EXPECT_EQ(inited, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstLaunch"));
}

TEST_F(AdsBootTest, ReadySequenceRegistersTheFormatsInOrderAndLoadsOnlyRewarded) {
    engine::LogCapture log;
    PlayerPrefs::SetInt("FirstLaunch", 1); // a later launch, so that the interstitial waits
    AdsMagager* manager = MakeManager();
    manager->Init([this] { ++inited; });
    ads->FireInitialized();

    std::vector<std::string> lines;
    for (const auto& e : log.Entries())
        lines.push_back(e.text);
    std::vector<std::string> steps;
    for (const std::string& l : lines)
        if (l.rfind("Initialize", 0) == 0 || l.rfind("Load", 0) == 0) steps.push_back(l);
    EXPECT_EQ(steps, (std::vector<std::string>{"InitializeAppOpenAds", "InitializeInterstitialAds",
                                               "InitializeRewardedAds", "LoadRewardedAd", "LoadAppOpenAd"}));
    EXPECT_EQ(ads->What(), (std::vector<std::string>{"Initialize", Rewarded(), AppOpen()}));
}

TEST_F(AdsBootTest, FirstLaunchCallsReadyInsideTheSequenceAndStartsTheCooldown) {
    AdsMagager* manager = MakeManager(90);
    manager->Init([this, manager] {
        ++inited;
        // Called from inside the ready sequence: the key is written and the cooldown is set.
        EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch", 0), 1);
        EXPECT_FLOAT_EQ(manager->adsCd, 90.0f);
    });
    ads->FireInitialized();

    EXPECT_EQ(inited, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch", 0), 1);
    EXPECT_EQ(ads->What(), (std::vector<std::string>{"Initialize", Rewarded(), Inter()}));
    EXPECT_EQ(ads->CountOf(AppOpen()), 0);

    Advance(10);
    EXPECT_NEAR(manager->adsCd, 80.0f, 0.3f);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(ads->CountOf(AppOpen()), 0);
    EXPECT_EQ(ads->CountOf(ShowAppOpen()), 0);
}

TEST_F(AdsBootTest, LaterLaunchWithoutASeenInterstitialLoadsAnAppOpenAdShowsNothingAndIsReadyAFrameLater) {
    PlayerPrefs::SetInt("FirstLaunch", 1);
    AdsMagager* manager = MakeManager();
    manager->Init([this] { ++inited; });
    ads->ready.insert(AdsMagager::AppOpenAdUnitId); // even a filled app-open ad is kept for later
    ads->FireInitialized();

    EXPECT_EQ(inited, 0);
    EXPECT_EQ(ads->CountOf(AppOpen()), 1);
    EXPECT_EQ(ads->CountOf(Inter()), 0);

    Step();
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(ads->CountOf(Inter()), 1); // the interstitial routine starts with the ready call
    Advance(20);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(ads->CountOf(ShowAppOpen()), 0);
    EXPECT_FALSE(manager->isFirstInterstitialShowed);
}

TEST_F(AdsBootTest, LaterLaunchAfterASeenInterstitialWithNoFillWaitsFifteenSeconds) {
    PlayerPrefs::SetInt("FirstLaunch", 1);
    PlayerPrefs::SetInt("FirstADS", 1);
    AdsMagager* manager = MakeManager();
    manager->Init([this] { ++inited; });
    ads->FireInitialized();
    EXPECT_TRUE(manager->isFirstInterstitialShowed);

    double readyAt = StepUntil([this] { return inited > 0; }, 30);
    EXPECT_EQ(inited, 1);
    EXPECT_DOUBLE_EQ(readyAt, 15.0 + FRAME); // one frame after the last test at 15 s
    EXPECT_EQ(ads->QueryTimes(AdsMagager::AppOpenAdUnitId),
              (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(ads->CountOf(ShowAppOpen()), 0);
    EXPECT_EQ(ads->TimesOf(Inter()), std::vector<double>{readyAt});
    EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch", 0), 1);
}

// The app-open ad fills at `fillAt` seconds into the wait: shown at the first whole second from then
// while the wait still runs; the ready call always comes one frame after the wait ends.
struct FillCase {
    double fillAt;
    bool shown;
    double shownAt;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << "fill at " << c.fillAt << " s";
}

class AdsLaunchFillTest : public AdsFixture, public ::testing::WithParamInterface<FillCase> {};

TEST_P(AdsLaunchFillTest, LaunchAppOpenAdIsShownWhenReadyWithinTheWait) {
    const FillCase c = GetParam();
    PlayerPrefs::SetInt("FirstLaunch", 1);
    PlayerPrefs::SetInt("FirstADS", 1);
    AdsMagager* manager = MakeManager();
    manager->Init([this] { ++inited; });
    if (c.fillAt <= 0) ads->ready.insert(AdsMagager::AppOpenAdUnitId);
    ads->FireInitialized();

    double readyAt = -1;
    for (int i = 0; i < 30 / FRAME; ++i) {
        // Filled in the frame that reaches `fillAt` (the SDK's notifications come before routines).
        if (Now() + FRAME >= c.fillAt - 1e-9) ads->ready.insert(AdsMagager::AppOpenAdUnitId);
        Step();
        if (inited > 0 && readyAt < 0) readyAt = Now();
    }
    ASSERT_EQ(inited, 1);
    if (c.shown) {
        EXPECT_EQ(ads->TimesOf(ShowAppOpen()), std::vector<double>{c.shownAt});
        EXPECT_DOUBLE_EQ(readyAt, c.shownAt + FRAME);
    } else {
        EXPECT_EQ(ads->CountOf(ShowAppOpen()), 0);
        EXPECT_DOUBLE_EQ(readyAt, 15.0 + FRAME);
    }
    EXPECT_EQ(ads->lastPlacement, c.shown ? "" : "unset");
}

INSTANTIATE_TEST_SUITE_P(FillTimes, AdsLaunchFillTest,
                         ::testing::Values(FillCase{0, true, 0}, FillCase{0.5, true, 1}, FillCase{1, true, 1},
                                           FillCase{7.25, true, 8}, FillCase{14.75, true, 15},
                                           FillCase{15, true, 15}, FillCase{15.25, false, 0},
                                           FillCase{20, false, 0}),
                         [](const ::testing::TestParamInfo<FillCase>& p) {
                             int centis = static_cast<int>(p.param.fillAt * 100);
                             std::string cs = std::to_string(centis % 100);
                             std::string name = "FillAt" + std::to_string(centis / 100) + "_" +
                                                (cs.size() < 2 ? "0" + cs : cs) + "s";
                             return name + (p.param.shown ? "Shown" : "NotShown");
                         });

TEST_F(AdsBootTest, SecondInitIsIgnoredAndTheReadyCallComesOnce) {
    AdsMagager* manager = Boot();
    engine::LogCapture log;
    manager->Init([this] { inited += 100; });
    ads->FireInitialized();
    Advance(20);
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(ads->CountOf("Initialize"), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Init"));
}

TEST_F(AdsBootTest, SdkStartedEarlierStillTakesTheReadyRoad) {
    ads->sdkInitialized = true; // its notification has already gone out
    AdsMagager* manager = MakeManager();
    manager->Init([this] { ++inited; });
    EXPECT_EQ(inited, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstLaunch", 0), 1);
}

} // namespace
