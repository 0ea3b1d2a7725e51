#include "game/ui/HelpWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/clients/ClientCard.h"
#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/WindowStack.h"

using namespace engine;

namespace UI {

namespace {
constexpr float WHEEL_DEAD_ZONE = 0.01f;
}

void HelpWindow::Start() {
    if (auto* found = world().FindFirstObjectOfType<UpgradesManager>()) upgradesManager = found;
    // The key is named where there is a keyboard; a phone keeps the designer's label.
    auto label = [this] {
        if (!Application::IsMobilePlatform() && helpText)
            helpText->text = "H - " + LocalizationManager::GetLocalization("help");
    };
    label();
    LocalizationManager::LanguageChanged().AddListener(this, label);
    std::vector<SymptomSlot*> found;
    gameObject()->GetComponentsInChildren<SymptomSlot>(found, false);
    symptomSlots.assign(found.begin(), found.end());
    UpdateAvailableSymptoms();
    CloseWindow();
    WindowStack::Register(this, {.name = "Help",
                                 .isOpen = [this] { return IsVisible(); },
                                 .open = [this] { OpenWindow(); },
                                 .close = [this] { CloseWindow(); },
                                 .keys = {KeyCode::H},
                                 .panel = RectTransform::Of(*gameObject())});
    // The help control asks as the key does: it opens the window only while no other is up.
    if (Button* button = helpButton.Get())
        helpListener = button->onClick.AddListener(this, [] { WindowStack::Press(KeyCode::H); });
    if (Button* button = closeButton.Get())
        closeListener = button->onClick.AddListener(this, [this] { CloseWindow(); });
    GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Subscribe<&HelpWindow::OnDayFinished>(this);
    subscribed = true;
}

void HelpWindow::OnDestroy() {
    if (Button* button = helpButton.Get()) button->onClick.RemoveListener(helpListener);
    if (Button* button = closeButton.Get()) button->onClick.RemoveListener(closeListener);
    // The bus holds a plain pointer to this window: a scene that is unloaded must not leave it behind.
    if (subscribed)
        GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Unsubscribe<&HelpWindow::OnDayFinished>(
            this);
}

void HelpWindow::OnDayFinished(const std::vector<ClientCard>&) {
    UpdateAvailableSymptoms();
}

void HelpWindow::UpdateAvailableSymptoms() {
    if (!upgradesManager) return;
    const std::vector<Symptom> known = upgradesManager->GetAllUnlockedSymptoms();
    for (const auto& slot : symptomSlots) {
        if (!slot) continue;
        slot->gameObject()->SetActive(std::find(known.begin(), known.end(), slot->symptom) != known.end());
        slot->ShowTool(upgradesManager.Get());
    }
}

void HelpWindow::OpenWindow() {
    // What has been bought since it was last open.
    for (const auto& slot : symptomSlots)
        if (slot) slot->ShowTool(upgradesManager.Get());
    gameObject()->SetActive(true); // its AppearMotion, if any, plays the entrance
}

void HelpWindow::CloseWindow() {
    gameObject()->SetActive(false); // and the exit, once the window has been seen
}

bool HelpWindow::IsVisible() const {
    return gameObject()->ActiveSelf();
}

void HelpWindow::Toggle() {
    if (IsVisible()) {
        CloseWindow();
    } else {
        OpenWindow();
    }
}

void HelpWindow::Update() {
    if (Time::TimeScale() == 0) return; // runs only while shown (switched on)
    const float wheel = Input::GetAxis("Mouse ScrollWheel");
    if (std::fabs(wheel) > WHEEL_DEAD_ZONE && scrollRect)
        scrollRect->SetVerticalNormalizedPosition(
            std::clamp(scrollRect->VerticalNormalizedPosition() + wheel * scrollSensivity, 0.0f, 1.0f));
}

} // namespace UI
