#pragma once
// The bot's first machine: the screens that stand between it and the booth (the day's title and
// the loading screen, which it waits out; the new-symptoms window and the help window, closed with
// H; the rating window, closed with its button; the results, continued with F once the button has
// popped up, after one try for the rewarded ad that doubles the day's money when the profile watches
// ads). One press at a time,
// pressInterval apart.
#include "game/bot/BotFinger.h"
#include "game/bot/BotSettings.h"
#include "game/bot/BotView.h"

class BotScreens {
public:
    BotScreens(const BotView& view, BotFinger& finger, const BotSettings& settings);

    // True while a screen is in the way of playing (this frame's press, if any, made).
    bool Handle(double now);
    // A new day's results come: the rewarded ad may be tried again.
    void OnResultsFinished() { resultsAdAsked = false; }

private:
    const BotView& view;
    BotFinger& finger;
    const BotSettings& settings;
    double nextPress = 0;
    bool resultsAdAsked = false;
};
