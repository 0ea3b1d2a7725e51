/*
 * Keeps the pause menu in step with the time scale. Open and Resume set the scale and switch the
 * menu at once, while LateUpdate compares the two every frame and so catches a pause made
 * elsewhere. Both ways end in Show, which acts only on a change. Back walks one step at a time
 * from the settings to the menu to the running game.
 */
#include "game/ui/PauseMenu.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/clients/HealthConfig.h"
#include "game/core/GameManager.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SettingsWindow.h"
#include "game/ui/StartScreen.h"
#include "game/ui/WindowStack.h"

using namespace engine;

StaticReset PauseMenu::reset([] { instance = nullptr; });

namespace {
// The summary texts mark the value's place with "[n]", not the "{0}" of LocalizationManager::Fill.
// If the text is missing or has no mark, the value is left out.
std::string Filled(const std::string& key, const std::string& value) {
    std::string text = LocalizationManager::GetLocalization(key);
    const size_t at = text.find("[n]");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}
} // namespace

bool PauseMenu::IsOpen() {
    return instance && instance->Shown();
}

void PauseMenu::Awake() {
    instance = this;
}

void PauseMenu::Start() {
    if (resumeButton) resumeButton->onClick.AddListener(this, [this] { Resume(); });
    if (settingsButton) settingsButton->onClick.AddListener(this, [this] { OpenSettings(); });
    if (SettingsWindow* settings = settingsWindow.Get()) {
        // Closed before onClosed is set, so this call does not run the handler below.
        settings->Close();
        // OpenSettings hides the menu's panel; this brings it back when the settings close.
        settings->onClosed = [this] {
            if (menu) menu->SetActive(true);
        };
    }
    // Escape (the phone's back gesture arrives as Escape) opens it over any game window and, once it
    // is up, steps back; the windows' keys serve it while the game is paused. The pointer is freed
    // for its buttons while it is up.
    UI::WindowStack::Register(this, {.name = "PauseMenu",
                                     .isOpen = [this] { return Shown(); },
                                     .open = [this] { Open(); },
                                     .close = [this] { Back(); },
                                     .keys = {KeyCode::Escape},
                                     .layer = UI::WindowStack::MENU,
                                     .whilePaused = true,
                                     .panel = menu ? RectTransform::Of(*menu.Get()) : nullptr});
    LocalizationManager::LanguageChanged().AddListener(this, [this] {
        if (summaryText && Shown()) summaryText->text = Summary();
    });
    // A scene that starts with the time scale at 0 shows the menu from the start.
    Show(Time::TimeScale() == 0);
}

void PauseMenu::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool PauseMenu::Shown() const {
    return content && content->ActiveSelf();
}

void PauseMenu::Show(bool shown) {
    if (!content) return;
    // LateUpdate calls this every frame. Without this return the menu's panel would be switched on
    // again while the settings are open.
    if (shown == Shown()) return;
    content->SetActive(shown);
    if (!shown) {
        if (SettingsWindow* settings = settingsWindow.Get()) settings->Close();
        return;
    }
    if (menu) menu->SetActive(true);
    // The day has not begun while its title or its new kinds' window shows.
    const StartScreen* start = StartScreen::Instance();
    // Decided only as the menu appears; the summary then stays as it is until the menu is next
    // shown.
    const bool onStartScreen =
        StartScreen::IsActive() || (start && start->newSymptomsWindow && start->newSymptomsWindow->ActiveInHierarchy());
    if (summary) summary->SetActive(onStartScreen);
    if (summaryText && onStartScreen) summaryText->text = Summary();
}

void PauseMenu::Open() {
    // The scale has to be 0 as well, or the next LateUpdate would hide the menu again.
    Time::SetTimeScale(0);
    Show(true);
}

void PauseMenu::Resume() {
    Time::SetTimeScale(1);
    Show(false);
}

void PauseMenu::OpenSettings() {
    SettingsWindow* settings = settingsWindow.Get();
    // Checked before the menu is hidden, so that a scene without settings keeps its buttons on
    // screen.
    if (!settings) return;
    if (menu) menu->SetActive(false);
    settings->Open();
}

void PauseMenu::Back() {
    if (!Shown()) {
        Open();
        return;
    }
    // The settings take the step first and may use it just to close their question. From an open
    // question it takes three steps to resume: question, settings, menu.
    if (SettingsWindow* settings = settingsWindow.Get(); settings && settings->IsOpen()) {
        settings->Back();
        return;
    }
    Resume();
}

void PauseMenu::LateUpdate() {
    // P pauses and resumes through the time scale; the menu follows it.
    Show(Time::TimeScale() == 0);
}

void PauseMenu::OnApplicationPause(bool paused) {
    // Coming back to the game does not resume it; the player does that from the menu.
    if (paused && pauseOnFocusLoss) Open();
}

std::string PauseMenu::Summary() const {
    const int32_t day = GameManager::GameProgress().Day();
    std::string text = LocalizationManager::GetLocalization("day") + " " + std::to_string(day);
    text += "\n" + Filled("summarySeats", std::to_string(EvacuationSlots::ActiveSlotsCount()));
    text += "\n" + Filled("summaryMoney", "$" + std::to_string(UpgradesSystem::MoneyManager::MoneyCount()));
    if (const UpgradesManager* upgrades = upgradesManager.Get()) {
        const std::vector<Symptom> known = upgrades->GetAllUnlockedSymptoms();
        text += "\n" + Filled("summaryKinds", std::to_string(known.size()));
        std::string names;
        // Day 1 names no new kinds, and without the config there are no entries to take them from.
        if (symptoms && day > 1)
            for (Symptom s : upgrades->GetAllNewSymptomsOnDay(day))
                for (const SymptomConfig& c : symptoms->symptoms) {
                    if (c.symptom != s) continue;
                    std::string name = LocalizationManager::GetLocalization(std::string("symptom_") + SymptomName(s));
                    // The config's own name stands in for a missing translation. The comma goes
                    // before every name but the first, so two names read "A, B".
                    names += (names.empty() ? "" : ", ") + (name.empty() ? c.name : name);
                }
        if (!names.empty()) text += "\n" + Filled("summaryNew", names);
    }
    return text;
}
