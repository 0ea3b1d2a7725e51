#pragma once
// The two-second on-screen countdown that announces every interstitial advertisement.
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

class InterstitialTimer : public engine::Component {
public:
    static constexpr const char* COUNTDOWN_TEXT = "Advertisement will start in ";
    static constexpr int COUNTDOWN_SECONDS = 2;

    engine::Ref<engine::GameObject> content; // the overlay panel, shown only while counting
    engine::Ref<engine::Text> timer;         // the text inside it

    // Shows the panel, counts 2, 1 (one second each), hides it a frame later. Await it from a
    // routine; it keeps only weak references, so it stays safe if this component goes first.
    engine::Coroutine Timer();

private:
    static engine::Coroutine Countdown(engine::Ref<engine::GameObject> panel,
                                       engine::Ref<engine::Text> label);
};
