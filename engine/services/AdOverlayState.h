#pragma once
// What the ad SDK stand-in puts on screen, for a renderer to draw: the full-screen ad with its
// countdown and close button, and the consent dialog of the SDK's consent flow. Both belong to the
// stand-in; a pointer to one is valid until the next frame or until it is closed or answered.
#include <functional>
#include <string>

namespace engine {

enum class AdFormat { Interstitial, AppOpen, Rewarded };

class AdOverlayState {
public:
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::string placement;
    std::string networkName;
    double durationSeconds = 0;      // how long the ad plays
    double closableAfterSeconds = 0; // when the close button appears

    // Seconds of unscaled time since the ad appeared.
    double SecondsShown() const;
    // Seconds until the ad has played to its end (0 once it has): the countdown to draw.
    double SecondsRemaining() const;
    // Seconds until the close button appears (0 once it has).
    double SecondsUntilClosable() const;
    bool CanClose() const { return SecondsUntilClosable() <= 0; }
    // What the player does: closes the ad (false, and nothing happens, before CanClose()); clicks it.
    bool Close();
    void Click();
    // A caption for the overlay, such as "Rewarded ad from Kestrel Exchange".
    std::string Caption() const;

    // Set by the owner.
    double shownAt = 0;
    std::function<bool()> onClose;
    std::function<void()> onClick;
};

class ConsentDialogState {
public:
    std::string title = "Your privacy";
    std::string message =
        "We and our partners use data to show ads that suit you. You can change your choice "
        "at any time in the settings.";
    // The player's answer; the dialog is gone afterwards.
    void Answer(bool granted) {
        if (onAnswer) {
            auto f = onAnswer;
            f(granted);
        }
    }

    std::function<void(bool)> onAnswer; // set by the owner
};

} // namespace engine
