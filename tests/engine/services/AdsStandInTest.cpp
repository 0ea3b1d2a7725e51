// The ad SDK stand-in: initialization and its consent flow, seeded load outcomes after a latency,
// the order of notifications when an ad is shown, the overlay and its close button, display failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/services/AdsStandIn.h"

using namespace engine;
using services_test::WorldFixture;

namespace {

ServiceSettings Quick() {
    ServiceSettings s;
    s.ads.latencySeconds = 0.5;
    s.ads.fillRate = 1;
    s.ads.failureRate = 0;
    s.ads.overlaySeconds = 3;
    s.ads.closableAfterSeconds = 2;
    s.ads.consent = ConsentDecision::Granted;
    return s;
}

// Records every notification of every format as "<label> <event>".
struct Journal {
    // The three lists do not run in parallel. Every notification adds a line, but those built by
    // the info helper add an AdInfo and the two failures add an AdError, so an index into one list
    // says nothing about the others.
    std::vector<std::string> lines;
    std::vector<AdInfo> infos;
    std::vector<AdError> errors;
    // The listeners capture this journal's address, so it must stay in place while they can be
    // called. Tests empty it or assign to it, but do not replace the object.
    void Attach(IAdsService& ads) {
        ads.initialized.AddListener([this] { lines.push_back("initialized"); });
        for (AdFormat f : {AdFormat::Interstitial, AdFormat::AppOpen, AdFormat::Rewarded}) {
            std::string label = AdFormatLabel(f);
            AdFormatEvents& e = ads.Events(f);
            // Builds a listener for one event name. The label is copied into it because the loop
            // variable is gone by the time an ad reports; the event name may stay a pointer, since
            // string literals live as long as the program.
            auto info = [this, label](const char* what) {
                return [this, label, what](const std::string&, const AdInfo& i) {
                    lines.push_back(label + " " + what);
                    infos.push_back(i);
                };
            };
            e.loaded.AddListener(info("loaded"));
            e.displayed.AddListener(info("displayed"));
            e.clicked.AddListener(info("clicked"));
            e.hidden.AddListener(info("hidden"));
            e.revenuePaid.AddListener(info("revenuePaid"));
            e.loadFailed.AddListener([this, label](const std::string&, const AdError& err) {
                lines.push_back(label + " loadFailed");
                errors.push_back(err);
            });
            e.displayFailed.AddListener([this, label](const std::string&, const AdError& err, const AdInfo&) {
                lines.push_back(label + " displayFailed");
                errors.push_back(err);
            });
            // The reward's label and amount go into the line itself, giving for instance "REWARDED
            // rewardReceived reward 1", so a comparison of lines checks them too. The AdInfo is
            // not recorded here.
            e.rewardReceived.AddListener([this, label](const std::string&, const AdReward& r, const AdInfo&) {
                lines.push_back(label + " rewardReceived " + r.label + " " + std::to_string(r.amount));
            });
        }
    }
};

class AdsStandInTest : public WorldFixture {
protected:
    void Make(const ServiceSettings& s) {
        ads = std::make_unique<AdsStandIn>(s);
        journal.Attach(*ads);
    }
    void Initialized(const ServiceSettings& s = Quick()) {
        Make(s);
        ads->Initialize();
        Run(s.ads.latencySeconds);
        ASSERT_TRUE(ads->IsInitialized());
        journal.lines.clear();
    }
    void Loaded(AdFormat f, const std::string& unit) {
        ads->Load(f, unit);
        Run(ads->Settings().ads.latencySeconds);
        // A failed ASSERT returns from the helper it stands in, not from the test that called it,
        // and it compiles only in functions returning void. Outcomes returns a string and so does
        // without.
        ASSERT_TRUE(ads->IsReady(unit));
        // Errors are not cleared here, so tests that load several ads look at errors.back() for
        // the latest one.
        journal.lines.clear();
        journal.infos.clear();
    }
    // `loads` interstitial loads one after the other: L = loaded, N = no fill, E = network error.
    std::string Outcomes(int loads) {
        std::string out;
        for (int i = 0; i < loads; ++i) {
            // With the list emptied before each load, at(0) below is this load's own error. If
            // neither an ad nor an error arrived, at() throws and the test fails.
            journal.errors.clear();
            ads->LoadInterstitial("inter");
            Run(ads->Settings().ads.latencySeconds);
            if (ads->IsReady("inter")) {
                out += 'L';
                // The ad has to go before the next round. If it stayed ready, a failed second load
                // would still be counted as L.
                ads->Expire("inter");
            } else {
                // Any code other than NoFill is written as E.
                out += journal.errors.at(0).code == AdErrorCode::NoFill ? 'N' : 'E';
            }
        }
        return out;
    }
    std::unique_ptr<AdsStandIn> ads;
    Journal journal;
};

TEST_F(AdsStandInTest, InitializationEndsAfterTheLatencyWithTheStoredConsentDecision) {
    struct Case {
        ConsentDecision stored;
        bool consentSet, granted;
    };
    // Denied and None both leave the player without consent. IsConsentSet tells them apart: a
    // refusal is a decision, None is the lack of one.
    for (Case c : {Case{ConsentDecision::Granted, true, true}, Case{ConsentDecision::Denied, true, false},
                   Case{ConsentDecision::None, false, false}}) {
        ServiceSettings s = Quick();
        s.ads.consent = c.stored;
        journal = {};
        Make(s);
        ads->Initialize();
        ads->Initialize(); // a second call does nothing
        // Three frames fall short of the 0.5 second latency and the fourth completes it.
        Frames(3);
        EXPECT_FALSE(ads->IsInitialized());
        EXPECT_FALSE(ads->IsConsentSet()) << "nothing is known before initialization";
        Frames(1);
        EXPECT_TRUE(ads->IsInitialized());
        // Comparing the whole list also proves that the second Initialize call did not cause a
        // second notification.
        EXPECT_EQ(journal.lines, std::vector<std::string>{"initialized"});
        EXPECT_EQ(ads->IsConsentSet(), c.consentSet) << ConsentDecisionName(c.stored);
        EXPECT_EQ(ads->HasConsent(), c.granted) << ConsentDecisionName(c.stored);
        EXPECT_EQ(ads->ConsentDialog(), nullptr);
    }
}

TEST_F(AdsStandInTest, AskingForConsentHoldsInitializationUntilThePlayerAnswers) {
    // With a player at the screen the dialog does not answer itself. The next test leaves this off
    // and gets an automatic refusal.
    Services::SetInteractive(true);
    ServiceSettings s = Quick();
    s.ads.consent = ConsentDecision::Ask;
    Make(s);
    ads->Initialize();
    Run(0.5);
    ASSERT_NE(ads->ConsentDialog(), nullptr);
    // A minute is far beyond the 3 second overlay time after which a headless run would have
    // answered.
    Run(60);
    EXPECT_FALSE(ads->IsInitialized()) << "an unanswered dialog waits for ever";
    // The dialog goes away at once, but the notification waits for the next frame. Game code must
    // not expect its listener to run inside Answer.
    ads->ConsentDialog()->Answer(true);
    EXPECT_EQ(ads->ConsentDialog(), nullptr);
    EXPECT_TRUE(journal.lines.empty()) << "the notification comes through the dispatcher";
    Frames(1);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"initialized"});
    EXPECT_TRUE(ads->IsConsentSet());
    EXPECT_TRUE(ads->HasConsent());
}

TEST_F(AdsStandInTest, HeadlessTheConsentDialogAnswersDeniedAfterTheOverlayTime) {
    ServiceSettings s = Quick();
    s.ads.consent = ConsentDecision::Ask;
    Make(s);
    ads->Initialize();
    // The dialog opens after the 0.5 second latency and has then been up for 2.875 of its 3
    // seconds. Of the two frames that follow, one reaches the limit and the other delivers the
    // notification.
    Run(0.5 + 2.875);
    EXPECT_NE(ads->ConsentDialog(), nullptr);
    Frames(2);
    EXPECT_EQ(ads->ConsentDialog(), nullptr);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"initialized"});
    EXPECT_TRUE(ads->IsConsentSet());
    EXPECT_FALSE(ads->HasConsent());
}

TEST_F(AdsStandInTest, ALoadCompletesOnTheFrameItsLatencyEndsWithTheImpressionInformation) {
    Initialized();
    ads->LoadRewarded("rw-unit");
    Frames(3);
    EXPECT_FALSE(ads->IsReady("rw-unit"));
    EXPECT_TRUE(ads->IsLoading("rw-unit"));
    EXPECT_TRUE(journal.lines.empty());
    Frames(1);
    EXPECT_TRUE(ads->IsReady("rw-unit"));
    ASSERT_EQ(journal.lines, std::vector<std::string>{"REWARDED loaded"});
    // Index 0 is this load's information, since "initialized" carries none.
    const AdInfo& info = journal.infos[0];
    EXPECT_EQ(info.adUnitId, "rw-unit");
    EXPECT_EQ(info.formatLabel, "REWARDED");
    const auto& names = AdsStandIn::NetworkNames();
    // Membership is enough here; the test does not fix which network is picked.
    EXPECT_NE(std::find(names.begin(), names.end(), info.networkName), names.end()) << info.networkName;
    EXPECT_GT(info.revenue, 0.0);
}

TEST_F(AdsStandInTest, LoadOutcomesAreExactForASeedAndFollowTheRates) {
    ServiceSettings s = Quick();
    s.seed = 7;
    s.ads.fillRate = 0.5;
    s.ads.failureRate = 0.2;
    Initialized(s);
    std::string first = Outcomes(20);
    EXPECT_EQ(first, "NNENNNNNNLLELNNELLLL") << "seed 7 gives this sequence on every platform";

    Initialized(s);
    EXPECT_EQ(Outcomes(20), first) << "same seed, same outcomes";
    s.seed = 8;
    Initialized(s);
    EXPECT_NE(Outcomes(20), first);

    Initialized(s);
    // About 400 errors and 800 fills are expected from 2000 loads, and the tolerance of 0.03
    // allows 60 either way. The seed is still 8, so the result is the same on each run.
    std::string many = Outcomes(2000);
    double errors = static_cast<double>(std::count(many.begin(), many.end(), 'E')) / 2000;
    double fills = static_cast<double>(std::count(many.begin(), many.end(), 'L')) / 2000;
    EXPECT_NEAR(errors, 0.2, 0.03);
    EXPECT_NEAR(fills, 0.8 * 0.5, 0.03) << "fill applies to requests that did not fail";
}

TEST_F(AdsStandInTest, TheStandInDrawsDoNotMoveTheGamesSharedGenerator) {
    Random::InitState(42);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 5; ++i)
        expected.push_back(Random::NextU32());

    Random::InitState(42);
    std::vector<uint32_t> got;
    got.push_back(Random::NextU32());
    Initialized();
    Loaded(AdFormat::Interstitial, "inter");
    got.push_back(Random::NextU32());
    ads->ShowInterstitial("inter");
    ads->LoadRewarded("rw");
    // Four seconds cover both the rewarded load and the whole overlay, so their draws, if they
    // used the shared generator, would come before the last three numbers.
    Run(4);
    for (int i = 0; i < 3; ++i)
        got.push_back(Random::NextU32());
    EXPECT_EQ(got, expected);
}

TEST_F(AdsStandInTest, ShowingRaisesDisplayedRewardRevenueThenHiddenOnCloseForEachFormat) {
    struct Case {
        AdFormat format;
        std::vector<std::string> atShow;
    };
    // The rewarded format places the reward between the display and the revenue; the other formats
    // have no reward at all.
    const std::vector<Case> cases = {
        {AdFormat::Interstitial, {"INTER displayed", "INTER revenuePaid"}},
        {AdFormat::AppOpen, {"APPOPEN displayed", "APPOPEN revenuePaid"}},
        {AdFormat::Rewarded,
         {"REWARDED displayed", "REWARDED rewardReceived reward 1", "REWARDED revenuePaid"}},
    };
    for (const Case& c : cases) {
        std::string label = AdFormatLabel(c.format);
        Initialized();
        Loaded(c.format, "unit-" + label);
        ads->Show(c.format, "unit-" + label);
        EXPECT_FALSE(ads->IsReady("unit-" + label)) << "a shown ad is used up";
        // Show uses up the ad at once but raises nothing itself; its notifications arrive together
        // on the next frame, in the order listed above.
        EXPECT_TRUE(journal.lines.empty()) << label;
        Frames(1);
        EXPECT_EQ(journal.lines, c.atShow) << label;
        for (const AdInfo& i : journal.infos) {
            EXPECT_EQ(i.formatLabel, label);
            EXPECT_EQ(i.adUnitId, "unit-" + label);
            EXPECT_GT(i.revenue, 0.0);
        }
        // One frame has passed already, so 3 more seconds include the frame that closes the
        // overlay and the one after it, which delivers "hidden".
        Run(3);
        std::vector<std::string> all = c.atShow;
        all.push_back(label + " hidden");
        EXPECT_EQ(journal.lines, all) << label;
    }
}

TEST_F(AdsStandInTest, TheOverlayCountsDownAndClosesOnlyOnceItsCloseButtonIsUp) {
    Services::SetInteractive(true);
    Initialized();
    Loaded(AdFormat::Interstitial, "inter");
    ads->ShowInterstitial("inter", "Checkpoint");
    AdOverlayState* o = ads->Overlay();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->format, AdFormat::Interstitial);
    EXPECT_EQ(o->placement, "Checkpoint");
    EXPECT_DOUBLE_EQ(o->SecondsRemaining(), 3.0);
    // After 1.5 seconds, 3 - 1.5 = 1.5 remain of the ad and 2 - 1.5 = 0.5 until the close button
    // appears.
    Run(1.5);
    EXPECT_DOUBLE_EQ(o->SecondsRemaining(), 1.5);
    EXPECT_DOUBLE_EQ(o->SecondsUntilClosable(), 0.5);
    EXPECT_FALSE(o->Close()) << "the close button is not up yet";
    o->Click();
    Run(0.5);
    ASSERT_TRUE(o->CanClose());
    // The ad has now been up for 12 seconds, four times its length. Headless it would have closed
    // after 3.
    Run(10);
    ASSERT_NE(ads->Overlay(), nullptr) << "with a player at the screen the ad stays until closed";
    EXPECT_TRUE(ads->Overlay()->Close());
    EXPECT_EQ(ads->Overlay(), nullptr);
    Frames(1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"INTER displayed", "INTER revenuePaid",
                                                       "INTER clicked", "INTER hidden"}));
}

TEST_F(AdsStandInTest, HeadlessTheOverlayClosesItselfWhenTheAdHasPlayed) {
    Initialized();
    Loaded(AdFormat::Rewarded, "rw");
    ads->ShowRewarded("rw");
    // The ad is one frame short of its 3 seconds. The next frame closes it, and "hidden" needs one
    // more to be delivered.
    Run(2.875);
    EXPECT_NE(ads->Overlay(), nullptr);
    Frames(1);
    EXPECT_EQ(ads->Overlay(), nullptr);
    Frames(1);
    EXPECT_EQ(journal.lines.back(), "REWARDED hidden");
}

TEST_F(AdsStandInTest, ShowsThatCannotDisplayEndInDisplayFailedWithTheirCode) {
    Initialized();
    ads->ShowInterstitial("never-loaded");
    Frames(1);
    ASSERT_EQ(journal.lines, std::vector<std::string>{"INTER displayFailed"});
    EXPECT_EQ(journal.errors[0].code, AdErrorCode::NotReady);

    Loaded(AdFormat::Interstitial, "inter");
    Loaded(AdFormat::Rewarded, "rw");
    ads->ShowInterstitial("inter");
    // The first ad is still up, so this show fails although its ad is ready. It must not disturb
    // the overlay already open.
    ads->ShowRewarded("rw");
    Frames(1);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"INTER displayed", "INTER revenuePaid", "REWARDED displayFailed"}))
        << "notifications come in the order of the calls that caused them";
    EXPECT_EQ(journal.errors.back().code, AdErrorCode::AlreadyShowing);
    // Lets the open interstitial play out and report "hidden". Otherwise the overlay check below
    // would see the old ad.
    Run(3.25);

    ads->Settings().ads.displayFailureRate = 1;
    Loaded(AdFormat::AppOpen, "ao");
    ads->ShowAppOpen("ao");
    EXPECT_EQ(ads->Overlay(), nullptr);
    EXPECT_FALSE(ads->IsReady("ao")) << "an ad that failed to display is used up";
    Frames(1);
    EXPECT_EQ(journal.lines, std::vector<std::string>{"APPOPEN displayFailed"});
    EXPECT_EQ(journal.errors.back().code, AdErrorCode::DisplayFailed);
}

TEST_F(AdsStandInTest, LoadsBeforeInitializationFailAndExpiredAdsAreNoLongerReady) {
    // Initialize is left out on purpose: a load before it reports an error on the next frame and
    // is not kept for later.
    Make(Quick());
    ads->LoadInterstitial("inter");
    Frames(1);
    ASSERT_EQ(journal.lines, std::vector<std::string>{"INTER loadFailed"});
    EXPECT_EQ(journal.errors[0].code, AdErrorCode::NotInitialized);

    Initialized();
    Loaded(AdFormat::Interstitial, "inter");
    ads->Expire("inter");
    EXPECT_FALSE(ads->IsReady("inter"));
    EXPECT_EQ(ads->Calls(), (std::vector<std::string>{"Initialize", "Load INTER inter"}));
}

TEST_F(AdsStandInTest, AResultStillOnItsWayWhenTheStandInIsReplacedIsDropped) {
    Initialized();
    bool loaded = false;
    ads->interstitial.loaded.AddListener([&](const std::string&, const AdInfo&) { loaded = true; });
    ads->LoadInterstitial("inter");
    ads.reset();
    Run(1);
    EXPECT_FALSE(loaded);
}

} // namespace
