#pragma once
// The store review stand-in: a request answers after a latency with a token or the error set in the
// settings; a launch shows the store's star dialog, which the player rates or dismisses (headless it
// closes itself after review.dialogSeconds), and completes once the dialog has closed.
#include <optional>
#include <set>
#include <vector>

#include "engine/services/IStoreReview.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/StandInBase.h"

namespace engine {

class StoreReviewStandIn : public IStoreReview, private StandInBase {
public:
    explicit StoreReviewStandIn(const ServiceSettings& settings = {},
                                MainThreadDispatcher& dispatcher = MainThreadDispatcher::Main());

    void RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewFlowToken)> done) override;
    void LaunchReviewFlow(ReviewFlowToken token, std::function<void(ReviewErrorCode)> done) override;
    ReviewDialogState* Dialog() override { return dialog ? &*dialog : nullptr; }

    ServiceSettings& Settings() { return settings; }
    int RequestCount() const { return requests; }
    int LaunchCount() const { return launches; }
    // The rating of each closed dialog, in order; 0 = dismissed.
    const std::vector<int>& Ratings() const { return ratings; }

private:
    void CloseDialog(uint64_t serial, int rating);

    ServiceSettings settings;
    std::set<int> issued; // tokens requested and not yet launched
    int lastToken = 0;
    std::optional<ReviewDialogState> dialog;
    std::function<void(ReviewErrorCode)> dialogDone;
    uint64_t dialogSerial = 0;
    bool dialogBusy = false; // a launch is opening or showing the dialog
    int requests = 0;
    int launches = 0;
    std::vector<int> ratings;
};

} // namespace engine
