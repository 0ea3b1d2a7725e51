#pragma once
// The settings window: music and effects volume and look sensitivity with "-" and "+", the
// interface language, the advertising consent, and "reset progress" behind a confirmation. It shows
// GameSettings and changes it; what each setting drives follows on its own.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/ui/GameSettings.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

class SettingsWindow : public engine::Component {
public:
    struct Stepper {
        GameSettings::Setting setting = GameSettings::Setting::MusicVolume;
        engine::Ref<engine::Text> value; // "80%"
        engine::Ref<engine::Button> down;
        engine::Ref<engine::Button> up;
    };
    struct LanguageChoice {
        std::string code;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Image> image; // lit while it is the language
    };

    // Designer-set.
    engine::Ref<engine::GameObject> content; // the window
    std::vector<Stepper> steppers;
    std::vector<LanguageChoice> languages;
    engine::Ref<engine::Button> consentButton; // switches the consent
    engine::Ref<engine::Text> consentText;
    engine::Ref<engine::Button> resetButton;    // asks for confirmation
    engine::Ref<engine::GameObject> confirmation; // the question over the window
    engine::Ref<engine::Button> confirmResetButton;
    engine::Ref<engine::Button> cancelResetButton;
    engine::Ref<engine::Button> backButton;
    engine::Color chosenColor{1, 1, 1, 1};
    engine::Color otherColor{0.5f, 0.5f, 0.5f, 1};
    // Whether the ad SDK holds a consent decision and which, for a player who has not chosen here.
    std::function<bool()> sdkConsent;
    // Clears the progress once the player has confirmed (the scene's runner wires it).
    std::function<void()> onResetProgress;
    // Called when the window closes by its back button or key (the pause menu shows again).
    std::function<void()> onClosed;

    void Open();
    void Close();
    bool IsOpen() const;
    bool ConfirmationShown() const;
    // One step back: the confirmation closes, else the window.
    void Back();
    // Shows every value as GameSettings holds it.
    void Refresh();
    // The consent the window shows: the player's choice here, else the SDK's decision.
    bool ShownConsent() const;

protected:
    void Start() override;

private:
    void Confirm();
};
