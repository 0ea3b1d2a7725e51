/*
 * Waits, asks remote configuration which prompt to use, and records that the question is settled.
 * The store dialog is reached directly from Show or through OnRated after the star window; both
 * end in RequestReview, which requests a flow, waits for its token and launches it.
 */
#include "game/monetization/RateUsController.h"

#include <memory>
#include <optional>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "game/analytics/RemoteConfig.h"
#include "game/monetization/RateUsWindow.h"

using engine::Log;
using engine::PlayerPrefs;
using engine::ReviewErrorCode;
using engine::ReviewFlowToken;

void RateUsController::Start() {
    _reviewManager = &engine::Services::StoreReview();
    // A stored 1 means an earlier launch already decided, so the wait is not even started.
    if (PlayerPrefs::GetInt(RATE_US_KEY, 0) == 0) StartCoroutine(WaitAndShow());
}

engine::IStoreReview& RateUsController::Review() {
    // A service replaced since Start (tests, a restart of the services) has taken the old client with it.
    engine::IStoreReview& current = engine::Services::StoreReview();
    if (_reviewManager != &current) _reviewManager = &current;
    return *_reviewManager;
}

engine::Coroutine RateUsController::WaitAndShow() {
    co_await engine::WaitForSeconds(static_cast<float>(time));
    Show();
}

void RateUsController::Show() {
    std::optional<int32_t> state = RemoteConfig::GetInt(RemoteConfigKey::rate_us_state);
    if (!state) {
        // Undecided stays undecided: the next launch waits and asks again.
        Log::Info("Rate us: remote configuration is not available; no prompt this launch");
        return;
    }
    if (*state == STATE_STAR_WINDOW) {
        if (RateUsWindow* window = rateUsWindow.Get()) {
            // The window keeps this callback and may outlive the controller, so it holds a
            // reference that can be tested instead of a bare pointer.
            engine::Ref<RateUsController> self(this);
            window->Show([self](int32_t stars) {
                if (RateUsController* controller = self.Get()) controller->OnRated(stars);
            });
        }
    } else if (*state == STATE_STORE_REVIEW) {
        StartCoroutine(RequestReview());
    }
    // Decided, whatever the decision was: the player is never asked again.
    PlayerPrefs::SetInt(RATE_US_KEY, 1);
    // Saved without waiting for a rating or the store's answer, so closing the window also counts
    // as asked.
    PlayerPrefs::Save();
}

void RateUsController::OnRated(int32_t stars) {
    std::optional<int32_t> threshold = RemoteConfig::GetInt(RemoteConfigKey::rate_us_stars);
    // With a threshold of 4, ratings of 4 and 5 go on to the store and 3 ends here. Without a
    // configured threshold nothing is requested.
    if (threshold && stars >= *threshold) StartCoroutine(RequestReview());
}

engine::Coroutine RateUsController::RequestReview() {
    // Shared with the service's callbacks, which may arrive after this routine has stopped.
    struct Flow {
        bool requested = false;
        bool launched = false;
        ReviewErrorCode error = ReviewErrorCode::NoError;
        ReviewFlowToken token;
    };
    auto flow = std::make_shared<Flow>();

    Review().RequestReviewFlow([flow](ReviewErrorCode error, ReviewFlowToken token) {
        flow->error = error;
        flow->token = token;
        flow->requested = true;
    });
    auto requested = [flow] { return flow->requested; };
    co_await engine::WaitUntil(requested);
    // A failed request ends the routine before any token is stored.
    if (flow->error != ReviewErrorCode::NoError) co_return;

    reviewToken = flow->token;
    // The launch result is ignored; success or error, the callback only ends the wait.
    Review().LaunchReviewFlow(reviewToken, [flow](ReviewErrorCode) { flow->launched = true; });
    auto launched = [flow] { return flow->launched; };
    co_await engine::WaitUntil(launched);
    reviewToken = ReviewFlowToken{};
}
