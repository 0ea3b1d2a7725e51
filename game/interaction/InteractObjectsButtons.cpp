/*
 * Drives the action bar from global events: a selection shows Use for a fixed object or Pickup for
 * a tool, a pickup swaps that for Drop, and a drop hides all four buttons. Clicks and the F and T
 * keys end in the same button listeners, which publish a ButtonEventType. InteractManager turns
 * that into an operation on the selection, and its pickup and drop events come back here to change
 * the buttons. Window state and pause are polled each frame instead of arriving as events.
 */
#include "game/interaction/InteractObjectsButtons.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/interaction/InteractObject.h"
#include "game/interaction/Xray.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/WindowStack.h"

using namespace engine;

namespace {
// An unset button is skipped, so a bar may be built without some of them.
void Show(const Ref<Button>& button, bool visible) {
    if (button) button->gameObject()->SetActive(visible);
}
// Tests the whole hierarchy, so a button under an inactive parent does not react to its key.
bool Visible(const Ref<Button>& button) {
    return button && button->gameObject()->ActiveInHierarchy();
}
void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}
} // namespace

void InteractObjectsButtons::Start() {
    SetLabels();
    // The labels are finished strings, so a language change has to build all of them again.
    LocalizationManager::LanguageChanged().AddListener(this, [this] { SetLabels(); });
    Listen(useButton, ButtonEventType::Use, useListener);
    Listen(pickupButton, ButtonEventType::Pickup, pickupListener);
    Listen(dropButton, ButtonEventType::Drop, dropListener);
    Listen(toggleButton, ButtonEventType::Toggle, toggleListener);
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnInteractObjectSelectEvent>().Subscribe<&InteractObjectsButtons::OnInteractObjectSelect>(
        this);
    bus.GetEvent<OnItemPickupEvent>().Subscribe<&InteractObjectsButtons::OnItemPickup>(this);
    bus.GetEvent<OnItemDropEvent>().Subscribe<&InteractObjectsButtons::OnItemDrop>(this);
    // Tells OnDestroy that there is something to undo; a bar destroyed before Start has no
    // listeners to remove.
    subscribed = true;
}

void InteractObjectsButtons::OnDestroy() {
    if (!subscribed) return;
    if (useButton) useButton->onClick.RemoveListener(useListener);
    if (pickupButton) pickupButton->onClick.RemoveListener(pickupListener);
    if (dropButton) dropButton->onClick.RemoveListener(dropListener);
    if (toggleButton) toggleButton->onClick.RemoveListener(toggleListener);
    auto& bus = GlobalEventManager::Get();
    bus.GetEvent<OnInteractObjectSelectEvent>().Unsubscribe<&InteractObjectsButtons::OnInteractObjectSelect>(
        this);
    bus.GetEvent<OnItemPickupEvent>().Unsubscribe<&InteractObjectsButtons::OnItemPickup>(this);
    bus.GetEvent<OnItemDropEvent>().Unsubscribe<&InteractObjectsButtons::OnItemDrop>(this);
    subscribed = false;
}

void InteractObjectsButtons::SetLabels() {
    const std::string use = LocalizationManager::GetLocalization(USE_KEY);
    const std::string grab = LocalizationManager::GetLocalization(GRAB_KEY);
    const std::string drop = LocalizationManager::GetLocalization(DROP_KEY);
    const std::string toggle = LocalizationManager::GetLocalization(TOGGLE_KEY);
    if (Application::IsMobilePlatform()) {
        SetText(useButtontext, use);
        SetText(pickupButtontext, grab);
        SetText(dropButtontext, drop);
        SetText(toggleButtontext, toggle);
    } else {
        // The three share F because the key presses only the first visible of them. A localized
        // "Use" becomes "F - Use" here, and stays "Use" on mobile.
        SetText(useButtontext, F_PREFIX + use);
        SetText(pickupButtontext, F_PREFIX + grab);
        SetText(dropButtontext, F_PREFIX + drop);
        SetText(toggleButtontext, T_PREFIX + toggle);
    }
}

// Keeps the listener's id in the caller's field, which OnDestroy needs to remove it. The lambda
// captures `type` by value because it outlives this call.
void InteractObjectsButtons::Listen(const Ref<Button>& button, ButtonEventType type, ListenerId& id) {
    if (button) id = button->onClick.AddListener(this, [type] { Publish(type); });
}

void InteractObjectsButtons::Publish(ButtonEventType type) {
    GlobalEventManager::Get().GetEvent<OnUIButtonClickEvent>().Publish(type);
}

void InteractObjectsButtons::OnInteractObjectSelect(InteractObject* interactObject) {
    // A null selection makes both this and the Use condition false, which hides the bar. A verdict
    // button with canPickup false gives Use only, a tool gives Pickup only. The toggle button is
    // left alone, as it belongs to the time between pickup and drop.
    const bool tool = interactObject && interactObject->CanPickup();
    Show(useButton, interactObject && !tool);
    Show(pickupButton, tool);
    Show(dropButton, false);
}

void InteractObjectsButtons::OnItemPickup(InteractObject* item) {
    Show(useButton, false);
    Show(pickupButton, false);
    Show(dropButton, true);
    // The cast yields null for every tool other than an Xray, so those never show the toggle. The
    // unlock state is read at the moment of pickup.
    auto* xray = dynamic_cast<Xray*>(item);
    if (xray && xray->IsUltravioletUnlocked()) Show(toggleButton, true);
}

void InteractObjectsButtons::OnItemDrop(std::nullptr_t) {
    Show(useButton, false);
    Show(pickupButton, false);
    Show(dropButton, false);
    Show(toggleButton, false);
}

void InteractObjectsButtons::LateUpdate() {
    // The bar steps back while a window or screen is up, so it never lies over their controls.
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) return;
    const bool shown = !UI::WindowStack::AnyOpen();
    // Alpha hides the bar without deactivating its buttons, so Visible() still returns true for
    // them. That is why Update needs its own window check before it reads F and T.
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void InteractObjectsButtons::Update() {
    // Read before the early returns below, because a paused game has to be able to see the key
    // that resumes it. Any non-zero scale becomes 0, and 0 becomes 1.
    if (Input::GetKeyDown(KeyCode::P)) Time::SetTimeScale(Time::TimeScale() == 0 ? 1.0f : 0.0f);
    if (Time::TimeScale() == 0) return;
    // A window or screen is up: the keys are its own.
    if (UI::WindowStack::AnyOpen()) return;
    if (Input::GetKeyDown(KeyCode::F)) {
        // Only the first visible one: pressing it changes which buttons show.
        Button* first = Visible(useButton)      ? useButton.Get()
                        : Visible(pickupButton) ? pickupButton.Get()
                        : Visible(dropButton)   ? dropButton.Get()
                                                : nullptr;
        if (first) first->Press();
    }
    // The toggle can be visible together with Drop, so it has a key of its own instead of joining
    // the F chain.
    if (Input::GetKeyDown(KeyCode::T) && Visible(toggleButton)) toggleButton->Press();
}
