#pragma once
// The day's opening: the localized "day" title fades in; on a later day that brings new symptom kinds
// a window lists them. When the title ends without such a window, or the player closes it, the
// start-screen event sends the first clients.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"
#include "engine/tween/Tween.h"
#include "game/ui/SymptomSlot.h"

namespace engine {
class Button;
class CanvasGroup;
class ScrollRect;
class Text;
} // namespace engine
class UpgradesManager;

class StartScreen : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::GameObject> content; // the title screen
    engine::Ref<engine::Text> dayText;
    engine::Ref<engine::CanvasGroup> textCanvas; // fades the title in
    engine::AudioClipPtr sound;
    engine::Ref<engine::ScrollRect> scrollRect; // scrolls the new-symptoms list
    engine::Ref<engine::GameObject> newSymptomsWindow;
    engine::Ref<engine::Button> closeNewSymptomsButton;
    std::vector<engine::Ref<UI::SymptomSlot>> symptomSlots;
    // The first one in the scene, found when the screen is created.
    engine::Ref<UpgradesManager> upgradesManager;

    // Whether the title screen is showing (the interstitial countdown waits meanwhile).
    static bool IsActive();
    static StartScreen* Instance() { return instance; }

    // Plays the title of the current day; the end-of-title step follows 2.5 s later.
    void Show();
    // End of the title: the new-symptoms window on a later day that brings new kinds, otherwise the
    // start-screen event.
    void OnAnimationFinished();
    // Closes the new-symptoms window and publishes the start-screen event.
    void OnCloseNewSymptomsButtonClicked();
    void OnResultsFinished(std::nullptr_t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The localized "day" term and the day's number.
    static std::string DayTitle();
    static inline StartScreen* instance = nullptr;
    static engine::StaticReset reset;
    engine::ListenerId closeListener = 0;
    bool subscribed = false;
    engine::TweenSequence title;
};
