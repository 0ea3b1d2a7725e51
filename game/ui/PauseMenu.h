#pragma once
// The pause menu over the dimmed game: resume, the settings and, while the day's title shows, the
// day's summary. It is the face of a paused game: whenever the time scale is 0 (P, which the action
// bar handles) it shows, and whenever play resumes it goes. Escape (the phone's back gesture comes as
// Escape) opens it when no game window takes the press, and steps back while it is up (the settings'
// question, then the settings, then the menu itself); the game losing the focus or going to the
// background opens it too, where pauseOnFocusLoss (off when no one is at the controls: the bot plays
// on). It is a window of UI::WindowStack's menu layer.
#include <memory>
#include <string>

#include "engine/core/Engine.h"

namespace engine {
class Button;
class Text;
} // namespace engine
class HealthConfig;
class SettingsWindow;
class UpgradesManager;

class PauseMenu : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::GameObject> content; // the dimmed cover and the menu
    engine::Ref<engine::GameObject> menu;    // the menu's own panel (hidden under the settings)
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::GameObject> summary; // shown on the start screen only
    engine::Ref<engine::Text> summaryText;
    engine::Ref<SettingsWindow> settingsWindow;
    engine::Ref<UpgradesManager> upgradesManager;
    std::shared_ptr<const HealthConfig> symptoms; // the kinds' names for the summary
    bool pauseOnFocusLoss = true;

    static PauseMenu* Instance() { return instance; }
    static bool IsOpen();

    // Pauses the game (time scale 0) and shows the menu.
    void Open();
    // Resumes the game (time scale 1) and hides the menu and the settings.
    void Resume();
    void OpenSettings();
    // What Escape and the back gesture do.
    void Back();
    // The day's summary: the day, the seats to fill, the money and the symptom kinds in play.
    std::string Summary() const;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void Show(bool shown);
    bool Shown() const;
    static inline PauseMenu* instance = nullptr;
    static engine::StaticReset reset;
};
