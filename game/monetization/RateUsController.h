#pragma once
// Asks the player for a store rating once per installation, `time` seconds after the game scene
// starts, in the form remote configuration chooses: the store's review dialog directly (state 1),
// the game's star window first (state 2, the store only for a rating at or above rate_us_stars),
// or nothing (any other state).
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/services/IStoreReview.h"

class RateUsWindow;

class RateUsController : public engine::Component {
public:
    static constexpr const char* RATE_US_KEY = "RateUs";
    static constexpr int32_t STATE_STORE_REVIEW = 1;
    static constexpr int32_t STATE_STAR_WINDOW = 2;

    // Designer-set.
    int32_t time = 150;                     // seconds from the scene's start to the prompt
    engine::Ref<RateUsWindow> rateUsWindow; // may be empty

    // The store review client (the registered service when this component started).
    engine::IStoreReview* _reviewManager = nullptr;
    // The token of the review flow between its request and its launch; invalid otherwise.
    engine::ReviewFlowToken reviewToken;

protected:
    void Start() override;

private:
    engine::Coroutine WaitAndShow();
    void Show();
    void OnRated(int32_t stars);
    engine::Coroutine RequestReview();
    engine::IStoreReview& Review();
};
