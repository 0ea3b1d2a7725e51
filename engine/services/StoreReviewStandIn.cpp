/*
 * Answers review requests with tokens that work once, and runs one star dialog at a time. A
 * request that succeeds issues a token, a launch spends it and opens the dialog after the latency,
 * and CloseDialog ends it, called through onClose or by the headless timer. dialogBusy is held
 * from the launch to that close.
 */
#include "engine/services/StoreReviewStandIn.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/services/Services.h"

namespace engine {

StoreReviewStandIn::StoreReviewStandIn(const ServiceSettings& s, MainThreadDispatcher& d)
    : StandInBase(d), settings(s) {}

void StoreReviewStandIn::RequestReviewFlow(std::function<void(ReviewErrorCode, ReviewFlowToken)> done) {
    ++requests;
    After(settings.review.latencySeconds, [this, done] {
        ReviewErrorCode error = settings.review.requestError;
        ReviewFlowToken token;
        if (error == ReviewErrorCode::NoError) {
            token.id = ++lastToken;
            issued.insert(token.id);
        }
        if (done) done(error, token);
    });
}

void StoreReviewStandIn::LaunchReviewFlow(ReviewFlowToken token, std::function<void(ReviewErrorCode)> done) {
    ++launches;
    double latency = settings.review.latencySeconds;
    auto fail = [this, done, latency](ReviewErrorCode e) {
        After(latency, [done, e] {
            if (done) done(e);
        });
    };
    // This comes before the erase, so a launch refused because a dialog is busy leaves its token
    // good for another try.
    if (!token.Valid() || issued.count(token.id) == 0 || dialogBusy)
        return fail(ReviewErrorCode::InvalidRequest);
    // The token is spent even when the launch error below is reported.
    issued.erase(token.id);
    if (settings.review.launchError != ReviewErrorCode::NoError) return fail(settings.review.launchError);

    uint64_t serial = ++dialogSerial;
    dialogBusy = true;
    After(latency, [this, done, serial] {
        dialog.emplace();
        dialogDone = done;
        dialog->onClose = [this, serial](int rating) { CloseDialog(serial, rating); };
        if (!Services::Interactive())
            After(settings.review.dialogSeconds, [this, serial] { CloseDialog(serial, 0); });
    });
}

void StoreReviewStandIn::CloseDialog(uint64_t serial, int rating) {
    // The first close wins: a later one finds no dialog or a newer serial, so a dialog gives one
    // rating and one completion.
    if (!dialog || serial != dialogSerial) return;
    dialog.reset();
    dialogBusy = false;
    ratings.push_back(rating);
    Log::Info(rating > 0 ? "store review: rated " + std::to_string(rating) + " stars"
                         : std::string("store review: dialog closed without a rating"));
    auto done = std::move(dialogDone);
    dialogDone = nullptr;
    Later([done] {
        if (done) done(ReviewErrorCode::NoError);
    });
}

} // namespace engine
