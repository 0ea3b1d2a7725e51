// The interstitial cycle: cooldown (paused by the start and results screens), 5-second fill polls,
// the two-second countdown, the show attempt and its reset; the first interstitial ever; the
// return from the background.
#include <cstddef>
#include <vector>

#include "AdsFixture.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

using engine::PlayerPrefs;

namespace {

class AdsInterstitialTest : public AdsFixture {
protected:
    // Records the countdown text of every frame on which it changes, with the time.
    struct Shot {
        double time;
        std::string text;
        bool shown;
    };
    // Compares each frame with the one before, starting from the state at the call, so the text
    // already on screen is not reported. Four seconds are 16 frames.
    std::vector<Shot> Watch(double seconds) {
        std::vector<Shot> shots;
        std::string last = countdownText->text;
        bool lastShown = overlay->content->ActiveSelf();
        for (int i = 0; i < static_cast<int>(seconds / FRAME); ++i) {
            Step();
            bool shown = overlay->content->ActiveSelf();
            // Visibility is compared as well as text, because hiding the panel need not change the
            // text.
            if (countdownText->text != last || shown != lastShown)
                shots.push_back({Now(), countdownText->text, shown});
            last = countdownText->text;
            lastShown = shown;
        }
        return shots;
    }

    // The event carries no data, hence the nullptr_t parameter. A subscription holds the address
    // of the counter, so each test must unsubscribe before its local counter goes out of scope.
    struct FirstAdsCounter {
        int count = 0;
        void On(std::nullptr_t) { ++count; }
    };
};

TEST_F(AdsInterstitialTest, CountdownShowsTwoThenOneAndHidesAFrameAfter) {
    // Made only for the overlay that comes with it; Init is not called.
    MakeManager();
    overlay->content->SetActive(false);
    // The coroutine runs on a host of its own and not on the panel, which it switches on and off
    // itself.
    engine::GameObject* host = world->CreateGameObject("Host");
    struct Runner : engine::Component {};
    Runner* runner = host->AddComponent<Runner>();
    runner->StartCoroutine(overlay->Timer());

    // No frame has been stepped yet: the coroutine shows the panel and the first text as soon as
    // it is started.
    EXPECT_TRUE(overlay->content->ActiveSelf());
    EXPECT_EQ(countdownText->text, "Advertisement will start in 2");
    std::vector<Shot> shots = Watch(4);
    // Exactly two changes: the text at 1 second and the hiding at 2.25. The panel thus stays up
    // one frame longer than the two seconds counted.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_DOUBLE_EQ(shots[0].time, 1.0);
    EXPECT_EQ(shots[0].text, "Advertisement will start in 1");
    EXPECT_TRUE(shots[0].shown);
    EXPECT_DOUBLE_EQ(shots[1].time, 2.0 + FRAME);
    EXPECT_FALSE(shots[1].shown);
}

TEST_F(AdsInterstitialTest, FullCycleWithFillCountsDownThenShowsAndRestartsTheCooldown) {
    AdsMagager* manager = Boot(10);
    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    double countdownAt = StepUntil([this] { return overlay->content->ActiveSelf(); }, 20);
    // Booting steps no frames, so the cooldown starts at time 0 and ends at exactly 10.
    EXPECT_DOUBLE_EQ(countdownAt, 10.0);
    EXPECT_EQ(countdownText->text, "Advertisement will start in 2");
    EXPECT_EQ(ads->CountOf(ShowInter()), 0);

    double shownAt = StepUntil([this] { return ads->CountOf(ShowInter()) > 0; }, 5);
    // 10 seconds of cooldown, 2 of countdown and the one frame after it give 12.25.
    EXPECT_DOUBLE_EQ(shownAt, 12.0 + FRAME);
    EXPECT_FALSE(overlay->content->ActiveSelf());
    EXPECT_EQ(ads->lastPlacement, "");
    EXPECT_EQ(ads->lastCustomData, "");
    // The cooldown is already back at its full value in the frame of the show, not when the ad is
    // closed.
    EXPECT_FLOAT_EQ(manager->adsCd, 10.0f);

    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    Advance(10);
    // It is now 22.25, when the second cooldown has just run out and its countdown has yet to
    // pass.
    EXPECT_EQ(ads->TimesOf(ShowInter()).size(), 1u);
    Advance(3);
    // The second show follows the first by another 10 + 2 + 0.25 seconds: 12.25 + 12.25 = 24.5.
    EXPECT_EQ(ads->TimesOf(ShowInter()), (std::vector<double>{12.0 + FRAME, 24.0 + 2 * FRAME}));
}

TEST_F(AdsInterstitialTest, CooldownStandsStillWhileTheStartOrResultsScreenShows) {
    MakeScreens();
    AdsMagager* manager = Boot(90);

    Advance(10);
    // The first 10 seconds run with both panels hidden and bring 90 down to 80, the value that
    // must then survive three pauses.
    EXPECT_FLOAT_EQ(manager->adsCd, 80.0f);
    startContent->SetActive(true);
    Advance(10);
    EXPECT_FLOAT_EQ(manager->adsCd, 80.0f);
    startContent->SetActive(false);
    finishContent->SetActive(true);
    Advance(10);
    EXPECT_FLOAT_EQ(manager->adsCd, 80.0f);
    // Both screens at once is tested apart from each alone, since the cooldown must stand still in
    // all three cases.
    startContent->SetActive(true);
    Advance(10);
    EXPECT_FLOAT_EQ(manager->adsCd, 80.0f);
    startContent->SetActive(false);
    finishContent->SetActive(false);
    Advance(5);
    // Counting goes on from where it stopped: 80 less 5, with none of the 30 paused seconds made
    // up.
    EXPECT_FLOAT_EQ(manager->adsCd, 75.0f);
}

TEST_F(AdsInterstitialTest, CooldownFollowsScaledTime) {
    AdsMagager* manager = Boot(90);
    // Frames are still stepped at scale 0, but no game time passes in them, so the same 40 frames
    // that later take 10 seconds off take nothing here.
    engine::Time::SetTimeScale(0);
    Advance(10);
    EXPECT_FLOAT_EQ(manager->adsCd, 90.0f);
    engine::Time::SetTimeScale(1);
    Advance(10);
    EXPECT_FLOAT_EQ(manager->adsCd, 80.0f);
}

TEST_F(AdsInterstitialTest, WithoutFillReadinessIsPolledEveryFiveSecondsAndScreensDoNotStopIt) {
    MakeScreens();
    Boot(10);
    Advance(10);
    finishContent->SetActive(true); // a fill that arrives later is announced whatever screen is up
    Advance(12);
    // The first query comes when the cooldown ends at 10. By now it is 22, so the next one is due
    // at 25.
    EXPECT_EQ(ads->QueryTimes(AdsMagager::InterstitialAdUnitId), (std::vector<double>{10, 15, 20}));
    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    double countdownAt = StepUntil([this] { return overlay->content->ActiveSelf(); }, 10);
    // The fill that arrived at 22 goes unnoticed until the next poll.
    EXPECT_DOUBLE_EQ(countdownAt, 25.0);
    double shownAt = StepUntil([this] { return ads->CountOf(ShowInter()) > 0; }, 5);
    EXPECT_DOUBLE_EQ(shownAt, 27.0 + FRAME);
}

TEST_F(AdsInterstitialTest, FillLostDuringTheCountdownShowsNothingRequestsALoadAndRestartsTheCooldown) {
    AdsMagager* manager = Boot(10);
    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    StepUntil([this] { return overlay->content->ActiveSelf(); }, 20);
    ads->ready.clear(); // went stale
    size_t loadsBefore = ads->TimesOf(Inter()).size();
    // The show attempt is made by the time the panel is hidden, so its results can be checked
    // straight after this loop.
    StepUntil([this] { return !overlay->content->ActiveSelf(); }, 5);

    EXPECT_EQ(ads->CountOf(ShowInter()), 0);
    EXPECT_EQ(ads->TimesOf(Inter()).size(), loadsBefore + 1);
    // A failed attempt restarts the cooldown just as a successful one does, so the player is not
    // sent into another countdown at once.
    EXPECT_FLOAT_EQ(manager->adsCd, 10.0f);
    // The first-interstitial mark depends on an ad really being shown, not on the countdown having
    // run.
    EXPECT_FALSE(manager->isFirstInterstitialShowed);
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstADS"));
}

TEST_F(AdsInterstitialTest, MissingOverlaySkipsTheCountdown) {
    AdsMagager* manager = MakeManager(10, /*withOverlay=*/false);
    manager->Init([this] { ++inited; });
    ads->FireInitialized();
    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    double shownAt = StepUntil([this] { return ads->CountOf(ShowInter()) > 0; }, 20);
    // Without an overlay the show comes at the end of the cooldown itself, 2.25 seconds earlier
    // than with one.
    EXPECT_DOUBLE_EQ(shownAt, 10.0);
}

TEST_F(AdsInterstitialTest, FirstInterstitialEverWritesTheKeyAndPublishesOnce) {
    FirstAdsCounter counter;
    auto& firstAds = GlobalEventManager::Get().GetEvent<OnFirstAdsShowed>();
    firstAds.Subscribe<&FirstAdsCounter::On>(&counter);
    AdsMagager* manager = Boot(10);

    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    // Called directly, so the cooldown plays no part in this show.
    EXPECT_TRUE(manager->TryShowInterstitialAd());
    EXPECT_EQ(counter.count, 1);
    // The saved key serves later runs and the field below serves this one; both must be set by the
    // first show.
    EXPECT_EQ(PlayerPrefs::GetInt("FirstADS", 0), 1);
    EXPECT_TRUE(manager->isFirstInterstitialShowed);

    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    EXPECT_TRUE(manager->TryShowInterstitialAd());
    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    Advance(15); // one more through the routine
    // Two direct shows and one from the routine, which comes at 12.25 seconds. The following one
    // would come at 24.5, well after the 15 stepped here.
    EXPECT_EQ(ads->CountOf(ShowInter()), 3);
    EXPECT_EQ(counter.count, 1);
    firstAds.Unsubscribe<&FirstAdsCounter::On>(&counter);
}

TEST_F(AdsInterstitialTest, AnInterstitialSeenOnAnEarlierRunPublishesNothing) {
    // The keys are written before the boot so that the manager finds them as a later run would.
    PlayerPrefs::SetInt("FirstLaunch", 1);
    PlayerPrefs::SetInt("FirstADS", 1);
    FirstAdsCounter counter;
    auto& firstAds = GlobalEventManager::Get().GetEvent<OnFirstAdsShowed>();
    firstAds.Subscribe<&FirstAdsCounter::On>(&counter);
    AdsMagager* manager = Boot();
    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    EXPECT_TRUE(manager->TryShowInterstitialAd());
    EXPECT_EQ(counter.count, 0);
    firstAds.Unsubscribe<&FirstAdsCounter::On>(&counter);
}

TEST_F(AdsInterstitialTest, TryShowWithoutFillRequestsALoadAndChangesNothing) {
    AdsMagager* manager = Boot();
    size_t loadsBefore = ads->TimesOf(Inter()).size();
    EXPECT_FALSE(manager->TryShowInterstitialAd());
    EXPECT_EQ(ads->TimesOf(Inter()).size(), loadsBefore + 1);
    EXPECT_EQ(ads->CountOf(ShowInter()), 0);
    // Writing the key here would use up the first-interstitial event without an ad having been
    // seen.
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstADS"));
}

// ---- return from the background ----------------------------------------------------------------

TEST_F(AdsInterstitialTest, ReturnWithoutASeenInterstitialDoesNothing) {
    // The preference store is empty, so no interstitial counts as seen, and even a ready app-open
    // ad must stay unused.
    AdsMagager* manager = Boot(90);
    ads->ready.insert(AdsMagager::AppOpenAdUnitId);
    Advance(10);
    size_t callsBefore = ads->calls.size();
    world->SendApplicationPause(true);
    world->SendApplicationPause(false);
    // The total number of calls is compared, so a load request would fail this as well as a show.
    EXPECT_EQ(ads->calls.size(), callsBefore);
    EXPECT_FLOAT_EQ(manager->adsCd, 80.0f);
}

TEST_F(AdsInterstitialTest, ReturnWithAnAppOpenAdShowsItAndPushesTheInterstitialAFullCooldownAway) {
    PlayerPrefs::SetInt("FirstADS", 1);
    AdsMagager* manager = Boot(90); // first launch: no launch app-open ad
    // Leaves 30 of the 90 seconds, so that the reset to 90 after the return can be told from a
    // cooldown that was merely left alone.
    Advance(60);
    ads->ready.insert(AdsMagager::AppOpenAdUnitId);
    engine::LogCapture log;
    world->SendApplicationPause(true); // going to the background is ignored
    EXPECT_EQ(ads->CountOf(ShowAppOpen()), 0);
    world->SendApplicationPause(false);
    EXPECT_EQ(ads->CountOf(ShowAppOpen()), 1);
    EXPECT_TRUE(log.Contains("ShowAppOpenAd"));
    EXPECT_FLOAT_EQ(manager->adsCd, 90.0f);
}

TEST_F(AdsInterstitialTest, ReturnWithoutAnAppOpenAdRequestsOne) {
    PlayerPrefs::SetInt("FirstADS", 1);
    AdsMagager* manager = Boot(90);
    Advance(30);
    world->SendApplicationPause(false);
    // This counts from the boot on, so the return's request is also the first app-open load of the
    // run.
    EXPECT_EQ(ads->CountOf(AppOpen()), 1);
    EXPECT_EQ(ads->CountOf(ShowAppOpen()), 0);
    // Only an ad that was shown pushes the interstitial away; a mere request leaves the 90 - 30
    // seconds as they are.
    EXPECT_FLOAT_EQ(manager->adsCd, 60.0f);
}

TEST_F(AdsInterstitialTest, ReturnWhileWaitingForFillDoesNotDelayTheWaitingInterstitial) {
    PlayerPrefs::SetInt("FirstADS", 1);
    Boot(10);
    Advance(12); // cooldown over at 10, polling for fill
    ads->ready.insert(AdsMagager::AppOpenAdUnitId);
    world->SendApplicationPause(false);
    ads->ready.insert(AdsMagager::InterstitialAdUnitId);
    double countdownAt = StepUntil([this] { return overlay->content->ActiveSelf(); }, 10);
    // The next poll after the one at 10. Had the return restarted the cooldown at 12, the
    // countdown could not begin before 22.
    EXPECT_DOUBLE_EQ(countdownAt, 15.0);
}

} // namespace
