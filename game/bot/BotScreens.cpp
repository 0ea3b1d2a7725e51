#include "game/bot/BotScreens.h"

using namespace engine;

BotScreens::BotScreens(const BotView& v, BotFinger& f, const BotSettings& s)
    : view(v), finger(f), settings(s) {}

bool BotScreens::Handle(double now) {
    const bool newSymptoms = view.NewSymptomsShown();
    const bool results = view.ResultsShown();
    const bool rating = view.RatingAsked();
    const bool helpOpen = view.HelpOpen();
    const bool blocked =
        newSymptoms || results || rating || helpOpen || view.DayTitleShown() || view.Loading();
    if (!blocked || now < nextPress) return blocked;
    if (newSymptoms) {
        finger.Press(KeyCode::H);
    } else if (rating) {
        if (!finger.Tap(view.RatingCloseButton())) return true;
    } else if (results) {
        if (!view.ContinueOffered()) return true;
        // A player doubles the day's money with a rewarded ad when one is offered; the reward
        // closes the screen. Without one in time, continue.
        if (!resultsAdAsked && settings.watchesAds && view.DoubleMoneyOffered()) {
            resultsAdAsked = true; // one try: a covered button is passed over
            if (finger.Tap(view.DoubleMoneyButton())) {
                nextPress = now + settings.adPatience;
                return true;
            }
        }
        finger.Press(KeyCode::F);
    } else if (helpOpen) {
        // A help window left open is closed the way a player does.
        finger.Press(KeyCode::H);
    } else {
        return true;
    }
    nextPress = now + settings.pressInterval;
    return true;
}
