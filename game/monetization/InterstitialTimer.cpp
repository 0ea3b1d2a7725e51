/*
 * Runs the countdown before an interstitial as a coroutine that the ad routine awaits.
 */
#include "game/monetization/InterstitialTimer.h"

#include <string>

#include "game/ui/LocalizationManager.h"

// Hands copies of both references to a static routine, so the running countdown never reads this
// component's members. With 2, it waits two seconds and one frame.
engine::Coroutine InterstitialTimer::Timer() {
    return Countdown(content, timer);
}

engine::Coroutine InterstitialTimer::Countdown(engine::Ref<engine::GameObject> panel,
                                               engine::Ref<engine::Text> label) {
    if (panel) panel->SetActive(true);
    int n = COUNTDOWN_SECONDS;
    while (n > 0) {
        if (label)
            label->text = LocalizationManager::Fill(
                LocalizationManager::GetLocalizationOr("adCountdown", std::string(COUNTDOWN_TEXT) + "{0}"),
                std::to_string(n));
        n -= 1;
        co_await engine::WaitForSeconds(1.0f);
    }
    co_await engine::NextFrame();
    if (panel) panel->SetActive(false);
}
