#include "engine/services/IAdsService.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace engine {

namespace {
// Frame deltas are floats; a close button due at 2 s is there on the frame that reaches 2 s.
constexpr double SLACK_SECONDS = 1e-6;
} // namespace

const char* AdFormatLabel(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return "INTER";
    case AdFormat::AppOpen:
        return "APPOPEN";
    case AdFormat::Rewarded:
        return "REWARDED";
    }
    return "INTER";
}

AdFormatEvents& IAdsService::Events(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial:
        return interstitial;
    case AdFormat::AppOpen:
        return appOpen;
    case AdFormat::Rewarded:
        return rewarded;
    }
    return interstitial;
}

double AdOverlayState::SecondsShown() const {
    return std::max(0.0, Time::UnscaledTime() - shownAt);
}

double AdOverlayState::SecondsRemaining() const {
    double r = durationSeconds - SecondsShown();
    return r > SLACK_SECONDS ? r : 0.0;
}

double AdOverlayState::SecondsUntilClosable() const {
    double r = closableAfterSeconds - SecondsShown();
    return r > SLACK_SECONDS ? r : 0.0;
}

bool AdOverlayState::Close() {
    // The owner drops this state while closing it; keep the callback alive on the stack.
    auto f = onClose;
    return f ? f() : false;
}

void AdOverlayState::Click() {
    auto f = onClick;
    if (f) f();
}

std::string AdOverlayState::Caption() const {
    const char* kind = format == AdFormat::Rewarded  ? "Rewarded ad"
                       : format == AdFormat::AppOpen ? "App-open ad"
                                                     : "Ad";
    return std::string(kind) + " from " + networkName;
}

} // namespace engine
