/*
 * Simulates an ad SDK from consent and initialization through loading to showing one full-screen
 * ad at a time. A unit goes from idle to loading to ready, and Show takes it back to idle. Events
 * are raised from callbacks handed to After and Later, never directly inside the game's call.
 * Because state can change before such a callback runs, the delayed ones check a generation, a
 * serial or the dialog before they act.
 */
#include "engine/services/AdsStandIn.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"

namespace engine {

namespace {
constexpr uint64_t STREAM = 1;

// Typical revenue of one impression, in dollars; each ad pays 0.5 to 1.5 times this.
double BaseRevenue(AdFormat f) {
    switch (f) {
    case AdFormat::Interstitial:
        return 0.012;
    case AdFormat::AppOpen:
        return 0.008;
    case AdFormat::Rewarded:
        return 0.025;
    }
    return 0.01;
}
} // namespace

// Keeps its own copy of the settings, so later changes must go through Settings(). The seed is
// read only here; changing it afterwards does not restart the random sequence.
AdsStandIn::AdsStandIn(const ServiceSettings& s, MainThreadDispatcher& d)
    : StandInBase(d), settings(s), random(s.seed, STREAM) {}

const std::vector<std::string>& AdsStandIn::NetworkNames() {
    static const std::vector<std::string> names = {"Bluefin Ads", "Northwind Media", "Kestrel Exchange",
                                                   "Harbor Network"};
    return names;
}

// ---- initialization and consent -------------------------------------------------------------

void AdsStandIn::Initialize() {
    calls.push_back("Initialize");
    // Repeated calls are still recorded above, but only the first starts the consent flow, so
    // initialization is not announced twice.
    if (initStarted) return;
    initStarted = true;
    After(settings.ads.latencySeconds, [this] { BeginConsentFlow(); });
}

void AdsStandIn::SetHasConsent(bool granted) {
    calls.push_back(std::string("SetHasConsent ") + (granted ? "granted" : "denied"));
    // Makes a consent flow that has not begun yet skip both the stored decision and the dialog.
    consentToldByApp = true;
    consentSet = true;
    consentGiven = granted;
    // A dialog still up asks a question the app has answered.
    if (consentDialog) {
        consentDialog.reset();
        // The flow was waiting for the dialog's answer, so initialization has to be finished from
        // here or it would never complete. The headless timer later finds no dialog and does
        // nothing.
        Later([this] { FinishInitialization(); });
    }
}

// Settles consent in a fixed order: what the app said, then the stored decision, then the dialog.
// With None the SDK still initializes, but IsConsentSet stays false.
void AdsStandIn::BeginConsentFlow() {
    if (consentToldByApp) {
        FinishInitialization();
        return;
    }
    switch (settings.ads.consent) {
    case ConsentDecision::Granted:
    case ConsentDecision::Denied:
        consentSet = true;
        consentGiven = settings.ads.consent == ConsentDecision::Granted;
        FinishInitialization();
        return;
    case ConsentDecision::None:
        FinishInitialization();
        return;
    case ConsentDecision::Ask:
        break;
    }
    // Initialization pauses here: sdkInitialized stays false, and loads keep failing, until
    // AnswerConsent or SetHasConsent removes the dialog.
    consentDialog.emplace();
    consentDialog->onAnswer = [this](bool granted) { AnswerConsent(granted); };
    if (!Services::Interactive()) {
        After(settings.ads.overlaySeconds, [this] {
            // AnswerConsent makes the same check, but without this one the log would report an
            // answer that was never given.
            if (!consentDialog) return;
            Log::Info("ads: no one to answer the consent dialog; answering \"denied\"");
            AnswerConsent(false);
        });
    }
}

// Only the first answer counts, as later ones find no dialog. The reset destroys the onAnswer that
// led here, which works because ConsentDialogState::Answer runs a local copy of it.
void AdsStandIn::AnswerConsent(bool granted) {
    if (!consentDialog) return;
    consentDialog.reset();
    // The decision is kept for this run only: services.json stays as the tester wrote it.
    consentSet = true;
    consentGiven = granted;
    Later([this] { FinishInitialization(); });
}

void AdsStandIn::FinishInitialization() {
    // Set before the event so that a handler can call Load at once.
    sdkInitialized = true;
    initialized.Invoke();
}

// ---- loading --------------------------------------------------------------------------------

void AdsStandIn::Load(AdFormat format, const std::string& adUnitId) {
    calls.push_back(std::string("Load ") + AdFormatLabel(format) + " " + adUnitId);
    // A load refused here leaves no trace in units; the game has to ask again once the SDK is
    // initialized.
    if (!sdkInitialized) {
        Later([this, format, adUnitId] {
            Events(format).loadFailed.Invoke(
                adUnitId, AdError{AdErrorCode::NotInitialized, "The SDK is not initialized"});
        });
        return;
    }
    Unit& unit = units[adUnitId];
    // A new id starts as an idle unit. Asking for a loading or loaded unit in another format gets
    // past this check and replaces what was there.
    if (unit.state != UnitState::Idle && unit.format == format) return; // already loading or loaded
    unit.format = format;
    unit.state = UnitState::Loading;
    // Lets the callback below recognise a load that was replaced. If a unit is requested as
    // interstitial (generation 1) and then as rewarded (generation 2), the first callback sees 2
    // instead of 1 and ends without an event.
    uint64_t generation = ++unit.generation;

    // Always four draws per load, so one outcome never shifts the draws of the next.
    bool failed = random.Unit() < settings.ads.failureRate;
    bool filled = random.Unit() < settings.ads.fillRate;
    const std::string& network =
        NetworkNames()[static_cast<size_t>(random.Below(static_cast<int>(NetworkNames().size())))];
    // Rounded to millionths of a dollar: an interstitial with a draw of 0.12345 gives 0.012 ×
    // 0.62345 = 0.0074814, stored as 0.007481.
    double revenue = std::round(BaseRevenue(format) * (0.5 + random.Unit()) * 1e6) / 1e6;

    // The placement stays empty until Show fills it in.
    AdInfo info{adUnitId, AdFormatLabel(format), network, {}, revenue};
    After(settings.ads.latencySeconds, [this, format, adUnitId, generation, failed, filled, info] {
        auto it = units.find(adUnitId);
        if (it == units.end() || it->second.generation != generation ||
            it->second.state != UnitState::Loading)
            return;
        Unit& u = it->second;
        // A failure wins over the fill draw. In each branch the state changes before the event, so
        // a handler can call Load again after a failure or Show after a success.
        if (failed) {
            u.state = UnitState::Idle;
            Events(format).loadFailed.Invoke(
                adUnitId, AdError{AdErrorCode::NetworkError, "Network error: the ad request timed out"});
        } else if (!filled) {
            u.state = UnitState::Idle;
            Events(format).loadFailed.Invoke(adUnitId,
                                             AdError{AdErrorCode::NoFill, "No fill: no network had an ad"});
        } else {
            u.state = UnitState::Ready;
            u.info = info;
            Events(format).loaded.Invoke(adUnitId, info);
        }
    });
}

bool AdsStandIn::IsReady(const std::string& adUnitId) const {
    auto it = units.find(adUnitId);
    return sdkInitialized && it != units.end() && it->second.state == UnitState::Ready;
}

bool AdsStandIn::IsLoading(const std::string& adUnitId) const {
    auto it = units.find(adUnitId);
    return it != units.end() && it->second.state == UnitState::Loading;
}

// Affects only a ready unit and raises no event; a load in progress goes on.
void AdsStandIn::Expire(const std::string& adUnitId) {
    auto it = units.find(adUnitId);
    if (it != units.end() && it->second.state == UnitState::Ready) it->second.state = UnitState::Idle;
}

// ---- showing --------------------------------------------------------------------------------

void AdsStandIn::FailDisplay(AdFormat format, const std::string& adUnitId, AdInfo info, AdErrorCode code,
                             std::string message) {
    Later([this, format, adUnitId, info, code, message] {
        Events(format).displayFailed.Invoke(adUnitId, AdError{code, message}, info);
    });
}

void AdsStandIn::Show(AdFormat format, const std::string& adUnitId, const std::string& placement,
                      const std::string& customData) {
    (void)customData;
    calls.push_back(std::string("Show ") + AdFormatLabel(format) + " " + adUnitId);
    // Stands in for the early failures below, with no network and no revenue. Those failures also
    // leave any loaded ad in place for a later Show.
    AdInfo info{adUnitId, AdFormatLabel(format), {}, placement, 0};
    if (!sdkInitialized)
        return FailDisplay(format, adUnitId, info, AdErrorCode::NotInitialized, "The SDK is not initialized");
    if (overlay)
        return FailDisplay(format, adUnitId, info, AdErrorCode::AlreadyShowing,
                           "Another ad is already showing");
    auto it = units.find(adUnitId);
    if (it == units.end() || it->second.state != UnitState::Ready || it->second.format != format)
        return FailDisplay(format, adUnitId, info, AdErrorCode::NotReady,
                           "No loaded ad for ad unit " + adUnitId);

    it->second.state = UnitState::Idle; // consumed, shown or not
    info = it->second.info;
    info.placement = placement;
    // The ad is already used up here, so the game must load again after this failure. The draw
    // comes from the same sequence as those in Load and therefore shifts later loads.
    if (random.Unit() < settings.ads.displayFailureRate)
        return FailDisplay(format, adUnitId, info, AdErrorCode::DisplayFailed, "The ad failed to display");

    // Ties the close callback and the headless timer to this one ad. If ad 1 is closed early and
    // ad 2 is up when the first timer fires, serial 1 no longer matches and ad 2 stays.
    uint64_t serial = ++overlaySerial;
    overlayInfo = info;
    overlay.emplace();
    overlay->format = format;
    overlay->adUnitId = adUnitId;
    overlay->placement = placement;
    overlay->networkName = info.networkName;
    overlay->durationSeconds = settings.ads.overlaySeconds;
    overlay->closableAfterSeconds = settings.ads.closableAfterSeconds;
    overlay->shownAt = Time::UnscaledTime();
    overlay->onClose = [this, serial] { return CloseOverlay(serial, false); };
    overlay->onClick = [this, format, adUnitId, info] {
        Later([this, format, adUnitId, info] { Events(format).clicked.Invoke(adUnitId, info); });
    };

    // The reward is granted along with the display, so it does not depend on how long the ad stays
    // up. Handlers get displayed first and revenuePaid last.
    Later([this, format, adUnitId, info] {
        AdFormatEvents& events = Events(format);
        events.displayed.Invoke(adUnitId, info);
        if (format == AdFormat::Rewarded) events.rewardReceived.Invoke(adUnitId, Reward(), info);
        events.revenuePaid.Invoke(adUnitId, info);
    });
    if (!Services::Interactive())
        After(settings.ads.overlaySeconds, [this, serial] { CloseOverlay(serial, true); });
}

bool AdsStandIn::CloseOverlay(uint64_t serial, bool force) {
    // False means nothing was closed: the ad is gone, another has taken its place, or its close
    // button is not due yet. Only the headless timer forces its way past the last check.
    if (!overlay || serial != overlaySerial) return false;
    if (!force && !overlay->CanClose()) return false;
    // Copied before the reset, which destroys the overlay. The slot is free at once, so a new Show
    // can be accepted before hidden is raised.
    AdFormat format = overlay->format;
    AdInfo info = overlayInfo;
    overlay.reset();
    Later([this, format, info] { Events(format).hidden.Invoke(info.adUnitId, info); });
    return true;
}

} // namespace engine
