#pragma once
// The store's review service: request a review flow, then launch it with the token the request
// gave. Results are delivered on the main thread. Whether the player rated is never reported.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class ReviewErrorCode : int {
    NoError = 0,
    Unavailable = 1, // the store's review service is not available on this device
    NetworkError = 2,
    InternalError = 3,
    InvalidRequest = 4, // launched without a token from a successful request, or with a used one
};
// "none", "unavailable", "network", "internal", "invalidRequest".
const char* ReviewErrorName(ReviewErrorCode e);
bool ParseReviewError(std::string_view name, ReviewErrorCode& out);

// Hands a successful request over to its launch; good for one launch.
struct ReviewFlowToken {
    int id = 0;
    bool Valid() const { return id > 0; }
};

// The store's rating dialog while the stand-in shows it, for a renderer to draw.
class ReviewDialogState {
public:
    std::string title = "Enjoying the game?";
    std::string message = "Tap a star to rate it on the store.";
    int starCount = 5;
    int stars = 0; // chosen so far; 0 = none

    void SetStars(int n) { stars = n < 0 ? 0 : (n > starCount ? starCount : n); }
    // Sends the chosen rating and closes; Dismiss closes without one.
    void Submit() { Finish(stars); }
    void Dismiss() { Finish(0); }

    std::function<void(int)> onClose; // set by the owner; 0 = dismissed

private:
    void Finish(int rating) {
        if (onClose) {
            auto f = onClose;
            f(rating);
        }
    }
};

class IStoreReview {
public:
    virtual ~IStoreReview() = default;
    // Asks for a review flow; `done` gets NoError and a valid token, or an error and an empty token.
    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewFlowToken)> done) = 0;
    // Shows the store's dialog for `token`; `done` runs when it has closed (NoError), or with an error
    // when it could not be shown.
    virtual void LaunchReviewFlow(ReviewFlowToken token, std::function<void(ReviewErrorCode)> done) = 0;
    // The dialog on screen, for a renderer; null when none (a real store draws its own).
    virtual ReviewDialogState* Dialog() { return nullptr; }
};

} // namespace engine
