// The rating prompt: once per installation, `time` seconds after the scene starts, in the form the
// remote values choose; the star window and its threshold; the store's request-then-launch flow.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/services/StoreReviewStandIn.h"
#include "engine/ui/Button.h"
#include "game/analytics/RemoteConfig.h"
#include "game/monetization/RateUsController.h"
#include "game/monetization/RateUsWindow.h"

using engine::PlayerPrefs;
using engine::ReviewErrorCode;
using engine::ReviewFlowToken;

namespace {

// A store review service that records each call with the game time and answers at the next
// dispatch with the error the test sets.
class ScriptedReview : public engine::IStoreReview {
public:
    struct Call {
        std::string what; // "Request" or "Launch <token>"
        double time;
    };
    std::vector<Call> calls;
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    bool holdLaunch = false; // the store dialog stays open until Close()

    void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewFlowToken)> done) override {
        // The call is recorded at once while its answer waits in the dispatcher, so `What()` can
        // already show a request that has not been answered.
        calls.push_back({"Request", engine::Time::TimeSinceStart()});
        ReviewErrorCode error = requestError;
        // A successful request takes the next number, so the first token of a run is 1 and its
        // launch is recorded as "Launch 1". A failed request carries id 0 and uses up no number.
        ReviewFlowToken token{error == ReviewErrorCode::NoError ? ++lastToken : 0};
        // The lambda holds copies because it runs after this call has returned; changing
        // `requestError` later does not alter an answer already posted.
        engine::Services::Dispatcher().Post([done, error, token] { done(error, token); });
    }
    void LaunchReviewFlow(ReviewFlowToken token, std::function<void(ReviewErrorCode)> done) override {
        calls.push_back({"Launch " + std::to_string(token.id), engine::Time::TimeSinceStart()});
        if (holdLaunch) {
            pendingLaunch = done;
            return;
        }
        engine::Services::Dispatcher().Post([done] { done(ReviewErrorCode::NoError); });
    }
    void Close() {
        // The exchange empties `pendingLaunch` before posting, so a second `Close()` finds nothing
        // and a held launch is answered once.
        if (auto done = std::exchange(pendingLaunch, nullptr))
            engine::Services::Dispatcher().Post([done] { done(ReviewErrorCode::NoError); });
    }
    std::vector<std::string> What() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.what);
        return out;
    }

private:
    int lastToken = 0;
    std::function<void(ReviewErrorCode)> pendingLaunch;
};

// Remote configuration whose fetch never answers: the table keeps the values the test applies.
class SilentCloud : public engine::ICloudServices {
public:
    void CheckAndFixDependencies(std::function<void(engine::DependencyStatus)>) override {}
    void Fetch(double, std::function<void(const engine::RemoteFetchResult&)>) override {}
    void Activate(std::function<void(bool)>) override {}
};

using Strings = std::vector<std::string>;

// Drives the controller by stepping a world, with scripted services in the registry. The
// preferences are opened once per test, so what one run stores is still there after another
// `Launch()`, while the world, the services and the remote values start anew.
class RateUsTest : public ::testing::Test {
protected:
    // A quarter of a second is exact in binary, so frames add up without rounding: half a second
    // is two steps and 150 seconds are 600.
    static constexpr float FRAME = 0.25f;

    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        Launch();
    }
    // Ending the run here destroys the world before `remoteConfig`. Left to the members' own
    // destruction, which runs in reverse order of declaration, the table would go first.
    void TearDown() override { EndRun(); }
    void EndRun() {
        if (!world) return;
        engine::Services::Dispatcher().Detach();
        engine::Services::Dispatcher().Clear(); // answers of this run never reach the next one
        world.reset();
    }

    // A fresh run of the game on the same preferences: a new world, services and remote table.
    void Launch(bool withRemoteTable = true) {
        EndRun();
        engine::Services::Reset();
        // The remote values are set through static functions, not through the object, so they are
        // reset on their own; replacing `remoteConfig` is not relied on for that.
        RemoteConfig::ResetData();
        world = std::make_unique<engine::World>();
        engine::Services::Dispatcher().Attach(*world);
        auto scripted = std::make_unique<ScriptedReview>();
        // The raw pointer is taken before the move gives the service to the registry. Each launch
        // installs a new service, so a pointer copied in an earlier run must not be used
        // afterwards.
        review = scripted.get();
        engine::Services::SetStoreReview(std::move(scripted));
        // The cloud service has to be registered before the table is built below, because building
        // the table starts a fetch.
        engine::Services::SetCloud(std::make_unique<SilentCloud>());
        // The table with its defaults, which the fetch it starts never changes.
        if (withRemoteTable)
            remoteConfig = std::make_unique<RemoteConfig>();
        else
            remoteConfig.reset();
    }
    // Call this after `Launch()`, which resets the remote values and would undo it.
    void Remote(int32_t state, int32_t stars = RemoteConfig::RATE_US_STARS_DEFAULT) {
        RemoteConfig::CheckAndApplyValue(RemoteConfigKey::rate_us_state, state);
        RemoteConfig::CheckAndApplyValue(RemoteConfigKey::rate_us_stars, stars);
    }

    // The game scene's prompt, with a star window of five stars unless told otherwise.
    RateUsController* MakeScene(bool withWindow = true) {
        engine::GameObject* go = world->CreateGameObject("RateUs");
        RateUsController* controller = go->AddComponent<RateUsController>();
        if (withWindow) {
            engine::GameObject* canvas = world->CreateGameObject("RateUsCanvas");
            engine::GameObject* panel = world->CreateGameObject("Panel", canvas->transform());
            window = canvas->AddComponent<RateUsWindow>();
            // The window component sits on the canvas and `content` is a child panel, so hiding
            // the content takes the stars and the close button with it but leaves the component's
            // own object active.
            window->content = panel;
            for (int i = 0; i < 5; ++i)
                window->stars.push_back(
                    world->CreateGameObject("Star" + std::to_string(i + 1), panel->transform()));
            close = world->CreateGameObject("Close", panel->transform())->AddComponent<engine::Button>();
            window->closeButton = close;
            controller->rateUsWindow = window;
        }
        return controller;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(FRAME);
    }
    // Rounds to the nearest whole frame: 149.5 seconds give 598 steps, 151 give 604.
    void Advance(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5)); }
    bool WindowShown() const { return window && window->content && window->content->ActiveSelf(); }
    // Unlike `WindowShown()` this does not check `window`, so it needs a scene made with one.
    int LitStars() const {
        int n = 0;
        for (const auto& s : window->stars)
            n += s->ActiveSelf() ? 1 : 0;
        return n;
    }
    // A missing key and a stored 0 both read as 0; a test that must tell them apart asks `HasKey`.
    static int RateUs() { return PlayerPrefs::GetInt(RateUsController::RATE_US_KEY, 0); }

    std::unique_ptr<engine::World> world;
    std::unique_ptr<RemoteConfig> remoteConfig;
    ScriptedReview* review = nullptr; // owned by the service registry
    engine::Ref<RateUsWindow> window;
    engine::Ref<engine::Button> close;
};

TEST_F(RateUsTest, WithDefaultValuesAFreshInstallationAsksTheStoreAfter150SecondsAndNeverAgain) {
    RateUsController* controller = MakeScene();
    EXPECT_EQ(controller->time, 150);
    Advance(149.5);
    EXPECT_TRUE(review->calls.empty());
    EXPECT_EQ(RateUs(), 0);
    // Four frames carry the clock past 150 and leave room for the request, its answer on a later
    // dispatch and the launch that follows.
    Advance(1);
    ASSERT_EQ(review->What(), (Strings{"Request", "Launch 1"}));
    // Time is only looked at once per frame, so the request may come up to one frame away from the
    // exact delay.
    EXPECT_NEAR(review->calls[0].time, 150, FRAME + 1e-9);
    EXPECT_EQ(RateUs(), 1);
    // The scene does have a star window, so this shows that the default state goes to the store
    // directly and not merely that no window was there.
    EXPECT_FALSE(WindowShown());

    Launch();
    MakeScene();
    Advance(400);
    EXPECT_TRUE(review->calls.empty()) << "decided once per installation";
}

TEST_F(RateUsTest, TheDelayIsTheDesignersTime) {
    // `time` is set before the first step, so the whole wait uses 20 instead of the default 150.
    MakeScene()->time = 20;
    Advance(19.5);
    EXPECT_TRUE(review->calls.empty());
    Advance(1);
    ASSERT_FALSE(review->calls.empty());
    EXPECT_NEAR(review->calls[0].time, 20, FRAME + 1e-9);
}

TEST_F(RateUsTest, TheTokenIsKeptFromTheRequestUntilTheLaunchEnds) {
    // Holding the launch separates its start from its end, which is the only way to see the token
    // while the dialog is open.
    review->holdLaunch = true;
    RateUsController* controller = MakeScene();
    controller->time = 1;
    EXPECT_FALSE(controller->reviewToken.Valid());
    Advance(1.5);
    Step(1); // the request's answer, then the launch
    EXPECT_EQ(review->What(), (Strings{"Request", "Launch 1"}));
    EXPECT_TRUE(controller->reviewToken.Valid());
    Advance(10);
    EXPECT_TRUE(controller->reviewToken.Valid()) << "the dialog is still open";
    review->Close();
    Step(2);
    EXPECT_FALSE(controller->reviewToken.Valid());
    EXPECT_EQ(review->calls.size(), 2u);
}

TEST_F(RateUsTest, AFailedReviewRequestEndsSilentlyAndIsNotRetried) {
    for (ReviewErrorCode error :
         {ReviewErrorCode::Unavailable, ReviewErrorCode::NetworkError, ReviewErrorCode::InternalError}) {
        SCOPED_TRACE(engine::ReviewErrorName(error));
        PlayerPrefs::DeleteAll();
        Launch();
        // The error is set after `Launch()`, since that call replaces the scripted service and
        // `review` with it.
        review->requestError = error;
        RateUsController* controller = MakeScene();
        controller->time = 1;
        engine::LogCapture log;
        // Thirty seconds against a delay of one: a retry would show up as a second "Request".
        Advance(30);
        EXPECT_EQ(review->What(), (Strings{"Request"}));
        EXPECT_FALSE(controller->reviewToken.Valid());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        // The decision is stored even though the store never opened, so a failure still uses up
        // the installation's one prompt.
        EXPECT_EQ(RateUs(), 1);
    }
}

TEST_F(RateUsTest, WithoutRemoteValuesThereIsNoPromptAndTheNextLaunchTriesAgain) {
    // Replaces the run that `SetUp` began with one that has no table.
    Launch(false);
    MakeScene();
    Advance(200);
    EXPECT_TRUE(review->calls.empty());
    EXPECT_FALSE(WindowShown());
    // The key must be absent, not just 0: nothing was decided, which is why the next launch may
    // prompt.
    EXPECT_FALSE(PlayerPrefs::HasKey(RateUsController::RATE_US_KEY));

    Launch();
    MakeScene();
    Advance(151);
    EXPECT_EQ(review->What(), (Strings{"Request", "Launch 1"}));
    EXPECT_EQ(RateUs(), 1);
}

TEST_F(RateUsTest, AnUnknownStateShowsNothingYetDecides) {
    // The values lie on both sides of the window's state 2 and include a negative one, so neither
    // a lower nor an upper bound check alone would pass.
    for (int32_t state : {0, 3, -1, 7}) {
        SCOPED_TRACE(state);
        PlayerPrefs::DeleteAll();
        Launch();
        Remote(state);
        MakeScene();
        Advance(160);
        EXPECT_TRUE(review->calls.empty());
        EXPECT_FALSE(WindowShown());
        EXPECT_EQ(RateUs(), 1);
    }
}

// The remote state asks for the window but `rateUsWindow` is left unset; the controller must
// neither fail nor turn to the store instead.
TEST_F(RateUsTest, StateTwoWithoutAWindowShowsNothingButDecides) {
    Remote(2);
    MakeScene(false);
    Advance(160);
    EXPECT_TRUE(review->calls.empty());
    EXPECT_EQ(RateUs(), 1);
}

TEST_F(RateUsTest, TheStarWindowSendsARatingAtOrAboveTheThresholdToTheStore) {
    struct Case {
        int32_t threshold;
        int32_t stars;
        bool toStore;
    };
    // The pairs fix the comparison as "at least": 4 of 4 goes to the store and 3 of 4 does not.
    // Threshold 0 lets one star through, and threshold 6 cannot be reached with five stars.
    for (const Case& c : {Case{4, 4, true}, Case{4, 5, true}, Case{4, 3, false}, Case{4, 1, false},
                          Case{0, 1, true}, Case{5, 4, false}, Case{6, 5, false}}) {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold) + ", stars " + std::to_string(c.stars));
        PlayerPrefs::DeleteAll();
        Launch();
        Remote(2, c.threshold);
        MakeScene();
        // One frame lets the window hide itself at its start; together with the 150 seconds below
        // the clock stands at 150.25.
        Step(1);
        EXPECT_FALSE(WindowShown());
        Advance(150);
        ASSERT_TRUE(WindowShown());
        EXPECT_EQ(LitStars(), 0);
        EXPECT_EQ(RateUs(), 1) << "decided when the window opens";

        window->OnStarClick(c.stars);
        EXPECT_EQ(LitStars(), c.stars);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(window->stars[i]->ActiveSelf(), i < c.stars) << "star " << i + 1;
        EXPECT_EQ(window->starsCount, c.stars);
        // The click starts a half-second wait: at 0.25 the window is still up, at 0.5 it closes
        // and the rating is passed on.
        Step(1);
        EXPECT_TRUE(WindowShown()) << "open for half a second";
        Step(1);
        EXPECT_FALSE(WindowShown());
        // Three more frames cover request, answer and launch. Below the threshold they give a
        // wrong call time to appear.
        Step(3);
        EXPECT_EQ(review->What(), c.toStore ? (Strings{"Request", "Launch 1"}) : Strings{});
    }
}

TEST_F(RateUsTest, ClosingTheStarWindowDoesNothingElseAndItIsNotShownAgain) {
    Remote(2);
    MakeScene();
    Advance(151);
    ASSERT_TRUE(WindowShown());
    // The number is set directly, without a click, so no half-second wait is running and the reset
    // to 0 below can only come from the close button.
    window->starsCount = 3;
    close->Press();
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(window->starsCount, 0);
    Advance(5);
    EXPECT_TRUE(review->calls.empty());
    EXPECT_EQ(RateUs(), 1);

    Launch();
    Remote(2);
    MakeScene();
    Advance(400);
    EXPECT_FALSE(WindowShown());
}

TEST_F(RateUsTest, TwoStarClicksWithinHalfASecondReportTwiceWithTheLastNumber) {
    MakeScene();
    // The window hides its content when it starts, so that frame has to pass before `Show`. The
    // clock stays far below 150 seconds, which keeps the controller out of this test.
    Step(1);
    std::vector<int32_t> ratings;
    window->Show([&](int32_t stars) { ratings.push_back(stars); });
    window->OnStarClick(2);
    Step(1);
    window->OnStarClick(5);
    EXPECT_EQ(LitStars(), 5);
    Step(1);
    // The first click's wait ends at 0.5 seconds and reports 5, not 2: the number is read when the
    // wait ends. The second click at 0.25 has its own wait, which ends at 0.75 and reports 5
    // again.
    EXPECT_EQ(ratings, (std::vector<int32_t>{5}));
    Step(1);
    EXPECT_EQ(ratings, (std::vector<int32_t>{5, 5}));
    EXPECT_FALSE(WindowShown());
}

TEST_F(RateUsTest, TheWindowStartsHiddenAndLetsGoOfItsCloseButtonWhenDestroyed) {
    MakeScene();
    window->content->SetActive(true);
    for (auto& s : window->stars)
        s->SetActive(true);
    Step(1);
    EXPECT_FALSE(WindowShown());
    EXPECT_EQ(LitStars(), 0);
    EXPECT_EQ(close->onClick.ListenerCount(), 1u);
    // Only the component is destroyed. The button lives on under the panel, so its listener count
    // can still be read after the step that completes the removal.
    engine::Destroy(window.Get());
    Step(1);
    EXPECT_EQ(close->onClick.ListenerCount(), 0u);
}

TEST_F(RateUsTest, TheStoreStandInsDialogCompletesTheFlow) {
    engine::ServiceSettings settings;
    engine::Services::UseStandIns(settings);
    // The table is built again so that it works with the cloud service just registered.
    remoteConfig = std::make_unique<RemoteConfig>();
    RateUsController* controller = MakeScene();
    controller->time = 1;
    // 1.5 seconds pass the delay of 1, then come one latency for the request, one for the launch,
    // the dialog's own time and a second to spare.
    Advance(1.5 + settings.review.latencySeconds * 2 + settings.review.dialogSeconds + 1);
    // The store is fetched from the registry because `review` belongs to the service that was
    // replaced. The cast to a reference throws if another kind of service is registered.
    auto& store = dynamic_cast<engine::StoreReviewStandIn&>(engine::Services::StoreReview());
    EXPECT_EQ(store.RequestCount(), 1);
    EXPECT_EQ(store.LaunchCount(), 1);
    EXPECT_EQ(store.Ratings(), (std::vector<int>{0}));
    EXPECT_FALSE(controller->reviewToken.Valid());
}

} // namespace
