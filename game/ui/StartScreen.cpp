/*
 * Runs the opening of a day as a chain that starts with the results-finished event. Show builds a
 * tween sequence, and its last step calls OnAnimationFinished. That either publishes the
 * start-screen event or opens the new-symptoms window and leaves the event to the close handler,
 * so each branch has to lead to one publish. The static instance lets other code ask whether the
 * title is up.
 */
#include "game/ui/StartScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/WindowStack.h"

using namespace engine;

namespace {
// The rise runs beside the fade and is shorter, so a title lasts 1.5 + 1.0 = 2.5 s. A rise longer
// than the fade would change that sum.
constexpr float FADE_SECONDS = 1.5f;
constexpr float RISE_SECONDS = 0.5f;
constexpr float HOLD_SECONDS = 1.0f;
constexpr float WHEEL_DEAD_ZONE = 0.01f;
} // namespace

StaticReset StartScreen::reset([] { instance = nullptr; });

bool StartScreen::IsActive() {
    return instance && instance->content && instance->content->ActiveInHierarchy();
}

void StartScreen::Awake() {
    instance = this;
    if (auto* found = world().FindFirstObjectOfType<UpgradesManager>()) upgradesManager = found;
}

void StartScreen::Start() {
    if (newSymptomsWindow) newSymptomsWindow->SetActive(false);
    if (Button* close = closeNewSymptomsButton.Get())
        closeListener = close->onClick.AddListener(this, [this] { OnCloseNewSymptomsButtonClicked(); });
    GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Subscribe<&StartScreen::OnResultsFinished>(
        this);
    // OnDestroy may come without Start having run; the flag keeps it from unsubscribing a handler
    // that was never subscribed.
    subscribed = true;
    // The day's title stands in front of the game until it ends; the new-symptoms window waits for
    // the player, who closes it with its button, H or the back gesture.
    UI::WindowStack::Register(this, {.name = "DayTitle", .isOpen = [] { return IsActive(); }, .holdsPlayer = false});
    // No `open` is given, so H can close this window but never bring it up. The title's entry
    // above has neither keys nor `close`: no press can skip it, yet while it is up it keeps other
    // windows of its layer from opening by key.
    UI::WindowStack::Register(
        this, {.name = "NewSymptoms",
               .isOpen = [this] { return newSymptomsWindow && newSymptomsWindow->ActiveInHierarchy(); },
               .close = [this] { OnCloseNewSymptomsButtonClicked(); },
               .keys = {KeyCode::H},
               .panel = newSymptomsWindow ? RectTransform::Of(*newSymptomsWindow.Get()) : nullptr});
    // Only a title on screen needs rewriting, since Show writes the text afresh each time.
    LocalizationManager::LanguageChanged().AddListener(this, [this] {
        if (Text* text = dayText.Get(); text && IsActive()) text->text = DayTitle();
    });
}

std::string StartScreen::DayTitle() {
    return LocalizationManager::GetLocalization("day") + " " + std::to_string(GameManager::GameProgress().Day());
}

void StartScreen::OnDestroy() {
    // The sequence's callbacks hold `this` and plain pointers to the text's parts, so it has to
    // stop before they go.
    title.Kill();
    if (Button* close = closeNewSymptomsButton.Get()) close->onClick.RemoveListener(closeListener);
    if (subscribed)
        GlobalEventManager::Get()
            .GetEvent<OnResultsFinishedEvent>()
            .Unsubscribe<&StartScreen::OnResultsFinished>(this);
    // Another screen may already have put itself here in its Awake; its pointer must stay.
    if (instance == this) instance = nullptr;
}

void StartScreen::OnResultsFinished(std::nullptr_t) {
    Show();
}

void StartScreen::Show() {
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(sound, 1, true, 1);

    // A title still running (Show twice in a row) would otherwise end twice.
    title.Kill();
    RectTransform* rect = nullptr;
    if (Text* text = dayText.Get()) {
        text->text = DayTitle();
        rect = RectTransform::Of(*text->gameObject());
        // Starts the text lower by its own font size, and the rise below brings it back to y = 0.
        // A size of 80 at rest starts at -80.
        rect->anchoredPosition.y -= static_cast<float>(text->fontSize);
    }
    if (content) content->SetActive(true);
    if (textCanvas) textCanvas->alpha = 0;

    title = TweenSequence::Create();
    title.SetTarget(this);
    if (CanvasGroup* group = textCanvas.Get()) {
        title.Append(TweenFloat(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 1,
            FADE_SECONDS));
    } else {
        // Without a canvas group an empty interval takes the fade's place, so the title still ends
        // after the same time.
        title.AppendInterval(FADE_SECONDS);
    }
    if (rect) {
        // Join sets the rise beside the fade just appended; Append would start it only after the
        // fade.
        title.Join(TweenFloat(
            rect, [rect] { return rect->anchoredPosition.y; },
            [rect](float y) { rect->anchoredPosition.y = y; }, 0, RISE_SECONDS));
    }
    title.AppendInterval(HOLD_SECONDS);
    title.AppendCallback([this] { OnAnimationFinished(); });
}

void StartScreen::OnAnimationFinished() {
    if (content) content->SetActive(false);
    const int32_t day = GameManager::GameProgress().Day();
    // A scene that builds the catalogue after this screen leaves it to be found now.
    if (!upgradesManager) upgradesManager = world().FindFirstObjectOfType<UpgradesManager>();
    // Day 1 never opens the window, whatever the catalogue holds. Without a catalogue the day
    // starts directly as well.
    if (day != 1 && upgradesManager) {
        const std::vector<Symptom> fresh = upgradesManager->GetAllNewSymptomsOnDay(day);
        if (!fresh.empty()) {
            if (newSymptomsWindow) newSymptomsWindow->SetActive(true);
            for (const auto& slot : symptomSlots) {
                if (!slot) continue;
                // Slots of kinds that are not new are switched off too, because they may still be
                // on from an earlier day.
                const bool isNew = std::find(fresh.begin(), fresh.end(), slot->symptom) != fresh.end();
                slot->gameObject()->SetActive(isNew);
                slot->ShowTool(upgradesManager.Get());
            }
            // One upgrade that becomes available today is enough, and the break keeps the event to
            // a single publish however many there are. A day without new symptom kinds does not
            // get here.
            for (const auto& u : upgradesManager->allUpgrades) {
                if (u && u->availableOnDay == day) {
                    GlobalEventManager::Get().GetEvent<OnNewUpgradesUnlockedEvent>().Publish(true);
                    break;
                }
            }
            // The start-screen event now waits for the close handler; falling through would start
            // the day behind the open window.
            return;
        }
    }
    GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Publish(nullptr);
}

void StartScreen::OnCloseNewSymptomsButtonClicked() {
    // Only while the window waits for the player: a press at any other time would start the day's
    // clients once more.
    if (!newSymptomsWindow || !newSymptomsWindow->ActiveSelf()) return;
    // Hidden before the event goes out, so a listener that calls back into this method is stopped
    // by the check above.
    newSymptomsWindow->SetActive(false);
    GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Publish(nullptr);
}

void StartScreen::Update() {
    if (Time::TimeScale() == 0) return;
    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    // The scroll position runs from 0 to 1, so a step past either end is cut off: 0.95 plus 0.1
    // gives 1.
    if (std::fabs(wheel) > WHEEL_DEAD_ZONE && scrollRect)
        scrollRect->SetVerticalNormalizedPosition(
            std::clamp(scrollRect->VerticalNormalizedPosition() + wheel, 0.0f, 1.0f));
}
