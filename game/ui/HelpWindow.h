#pragma once
// The help window: every symptom kind that exists so far, opened and closed with H, the help button
// or its close button, one window at a time (UI::WindowStack). While shown it takes the pointer from
// what lies behind and the player does not walk. It shows by switching its own object on and off, as
// every window does, so an AppearMotion on it plays the same entrance and exit as theirs; what waits
// for it to close sees it closed at once.
#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"
#include "game/ui/SymptomSlot.h"

namespace engine {
class Button;
class ScrollRect;
class Text;
} // namespace engine
class ClientCard;
class UpgradesManager;

namespace UI {

class HelpWindow : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::Text> helpText;     // label of the help control
    engine::Ref<engine::Button> helpButton; // the help control, on the heads-up display
    engine::Ref<engine::Button> closeButton;
    float scrollSensivity = 1;

    // The active slots below the window on its first frame, in hierarchy order.
    std::vector<engine::Ref<SymptomSlot>> symptomSlots;
    // The first one in the scene, found on the first frame.
    engine::Ref<UpgradesManager> upgradesManager;

    void Toggle();
    void OpenWindow();
    void CloseWindow();
    // Whether the window is shown (switched on: it blocks input to what lies behind).
    bool IsVisible() const;
    // Shows exactly the slots of the kinds that exist today.
    void UpdateAvailableSymptoms();
    void OnDayFinished(const std::vector<ClientCard>& cards);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool subscribed = false;
    engine::ListenerId helpListener = 0, closeListener = 0;
};

} // namespace UI
