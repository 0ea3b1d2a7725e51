// The store review stand-in: request results by setting, the rating dialog a launch shows and how it
// closes, and launches that are refused.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/services/StoreReviewStandIn.h"

using namespace engine;
using services_test::WorldFixture;

namespace {

class StoreReviewStandInTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        settings.review.latencySeconds = 0.5;
        settings.review.dialogSeconds = 3;
        review = std::make_unique<StoreReviewStandIn>(settings);
    }
    ReviewFlowToken Request() {
        std::optional<ReviewFlowToken> token;
        review->RequestReviewFlow([&](ReviewErrorCode e, ReviewFlowToken t) {
            EXPECT_EQ(e, ReviewErrorCode::NoError);
            token = t;
        });
        // The callback writes to a local by reference, so the answer has to arrive before this
        // method returns.
        Run(0.5);
        EXPECT_TRUE(token);
        return token.value_or(ReviewFlowToken{});
    }
    ServiceSettings settings;
    std::unique_ptr<StoreReviewStandIn> review;
};

TEST_F(StoreReviewStandInTest, ARequestAnswersAfterItsLatencyWithATokenOrTheErrorSet) {
    for (ReviewErrorCode set :
         {ReviewErrorCode::NoError, ReviewErrorCode::NetworkError, ReviewErrorCode::Unavailable}) {
        review->Settings().review.requestError = set;
        std::optional<ReviewErrorCode> error;
        ReviewFlowToken token;
        review->RequestReviewFlow([&](ReviewErrorCode e, ReviewFlowToken t) {
            error = e;
            token = t;
        });
        // Three frames fall short of the 0.5 s latency and the fourth reaches it.
        Frames(3);
        EXPECT_FALSE(error);
        Frames(1);
        // Comparing the optional itself also fails when the callback did not run.
        EXPECT_EQ(error, set) << ReviewErrorName(set);
        EXPECT_EQ(token.Valid(), set == ReviewErrorCode::NoError) << ReviewErrorName(set);
    }
}

TEST_F(StoreReviewStandInTest, ALaunchShowsTheStarDialogAndCompletesWhenThePlayerRates) {
    Services::SetInteractive(true);
    ReviewFlowToken token = Request();
    bool done = false;
    review->LaunchReviewFlow(token, [&](ReviewErrorCode e) {
        EXPECT_EQ(e, ReviewErrorCode::NoError);
        done = true;
    });
    EXPECT_EQ(review->Dialog(), nullptr);
    Run(0.5);
    ASSERT_NE(review->Dialog(), nullptr);
    // Ten times dialogSeconds: in interactive mode that time limit must not close the dialog.
    Run(30);
    ASSERT_NE(review->Dialog(), nullptr) << "the dialog waits for the player";
    EXPECT_FALSE(done);
    review->Dialog()->SetStars(9);
    EXPECT_EQ(review->Dialog()->stars, 5) << "clamped to the stars shown";
    review->Dialog()->SetStars(4);
    review->Dialog()->Submit();
    // Submit closes the dialog at once, while the completion callback is given one more frame to
    // arrive.
    EXPECT_EQ(review->Dialog(), nullptr);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(review->Ratings(), std::vector<int>{4});
}

TEST_F(StoreReviewStandInTest, HeadlessTheDialogClosesItselfWithoutARating) {
    ReviewFlowToken token = Request();
    bool done = false;
    review->LaunchReviewFlow(token, [&](ReviewErrorCode) { done = true; });
    // Latency plus dialog time is 3.5 s, so 3.375 s is just before the dialog closes by itself.
    Run(0.5 + 2.875);
    EXPECT_NE(review->Dialog(), nullptr);
    Frames(2);
    EXPECT_EQ(review->Dialog(), nullptr);
    EXPECT_TRUE(done);
    // Closing without the player still adds an entry, with 0 stars.
    EXPECT_EQ(review->Ratings(), std::vector<int>{0});
}

TEST_F(StoreReviewStandInTest, LaunchesWithoutAGoodTokenOrWithALaunchErrorShowNothing) {
    ReviewFlowToken token = Request();
    review->LaunchReviewFlow(token, [](ReviewErrorCode) {});
    Run(4); // shown and closed

    struct Case {
        const char* what;
        ReviewFlowToken token;
        ReviewErrorCode launchError;
        ReviewErrorCode expected;
    };
    // Request() runs here, before the loop sets a launch error, so the last case holds a good
    // token and its error can come only from the setting.
    const std::vector<Case> cases = {
        {"no token", ReviewFlowToken{}, ReviewErrorCode::NoError, ReviewErrorCode::InvalidRequest},
        {"used token", token, ReviewErrorCode::NoError, ReviewErrorCode::InvalidRequest},
        {"token never issued", ReviewFlowToken{99}, ReviewErrorCode::NoError,
         ReviewErrorCode::InvalidRequest},
        {"launch error set", Request(), ReviewErrorCode::InternalError, ReviewErrorCode::InternalError},
    };
    for (const Case& c : cases) {
        review->Settings().review.launchError = c.launchError;
        std::optional<ReviewErrorCode> error;
        review->LaunchReviewFlow(c.token, [&](ReviewErrorCode e) { error = e; });
        Run(0.5);
        EXPECT_EQ(error, c.expected) << c.what;
        EXPECT_EQ(review->Dialog(), nullptr) << c.what;
    }
    // The one entry is from the first launch, so none of the refused launches recorded a rating.
    EXPECT_EQ(review->Ratings().size(), 1u);
}

} // namespace
