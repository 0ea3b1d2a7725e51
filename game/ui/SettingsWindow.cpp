/*
 * Shows the stored settings and passes the player's clicks on to GameSettings. The setting buttons
 * do not touch the display themselves: the Changed listener calls Refresh, which redraws every
 * value from GameSettings. Open, Close and Back switch the window and the question over it, and a
 * confirmed reset ends in onResetProgress.
 */
#include "game/ui/SettingsWindow.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/WindowStack.h"

using namespace engine;

namespace {
void Shown(const Ref<GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}
} // namespace

void SettingsWindow::Start() {
    for (const Stepper& s : steppers) {
        // The handlers outlive this loop, so they capture copies of the setting and, below, of the
        // code, not references into the vectors.
        const GameSettings::Setting setting = s.setting;
        if (s.down) s.down->onClick.AddListener(this, [setting] { GameSettings::Step(setting, -1); });
        if (s.up) s.up->onClick.AddListener(this, [setting] { GameSettings::Step(setting, +1); });
    }
    for (const LanguageChoice& l : languages) {
        const std::string code = l.code;
        if (l.button) l.button->onClick.AddListener(this, [code] { GameSettings::SetLanguage(code); });
    }
    // Flips the consent on display, not just a stored choice: if the player has not chosen and the
    // SDK reports consent, the first click stores a refusal.
    if (consentButton)
        consentButton->onClick.AddListener(this, [this] { GameSettings::SetAdsConsent(!ShownConsent()); });
    if (resetButton) resetButton->onClick.AddListener(this, [this] { Shown(confirmation, true); });
    if (cancelResetButton) cancelResetButton->onClick.AddListener(this, [this] { Shown(confirmation, false); });
    if (confirmResetButton) confirmResetButton->onClick.AddListener(this, [this] { Confirm(); });
    if (backButton) backButton->onClick.AddListener(this, [this] { Close(); });
    GameSettings::Changed().AddListener(this, [this](GameSettings::Setting) { Refresh(); });
    // The consent's words are the localization's.
    LocalizationManager::LanguageChanged().AddListener(this, [this] { Refresh(); });
    Shown(confirmation, false);
    Refresh();
    // Over the pause menu: Escape steps back (the question, then the window).
    UI::WindowStack::Register(this, {.name = "Settings",
                                     .isOpen = [this] { return IsOpen(); },
                                     .close = [this] { Back(); },
                                     .layer = UI::WindowStack::MENU,
                                     .whilePaused = true,
                                     .panel = content ? RectTransform::Of(*content.Get()) : nullptr});
}

void SettingsWindow::Open() {
    // The question is hidden first, so the window never opens with one left from before.
    Shown(confirmation, false);
    Shown(content, true);
    Refresh();
}

void SettingsWindow::Close() {
    // Read before content is hidden, since IsOpen looks at it. Closing a closed window therefore
    // does not call onClosed.
    const bool wasOpen = IsOpen();
    Shown(confirmation, false);
    Shown(content, false);
    if (wasOpen && onClosed) onClosed();
}

bool SettingsWindow::IsOpen() const {
    return content && content->ActiveSelf();
}

bool SettingsWindow::ConfirmationShown() const {
    return IsOpen() && confirmation && confirmation->ActiveSelf();
}

void SettingsWindow::Back() {
    if (ConfirmationShown())
        Shown(confirmation, false);
    else
        Close();
}

bool SettingsWindow::ShownConsent() const {
    // A stored refusal is also a choice and keeps the SDK from being asked. With neither a choice
    // nor an SDK callback the answer is no.
    if (std::optional<bool> chosen = GameSettings::AdsConsent()) return *chosen;
    return sdkConsent && sdkConsent();
}

void SettingsWindow::Refresh() {
    for (const Stepper& s : steppers) {
        const int value = GameSettings::Value(s.setting);
        const GameSettings::Range range = GameSettings::RangeOf(s.setting);
        if (s.value) s.value->text = std::to_string(value) + "%";
        // A button goes dead at its end of the range: with 0 to 100, a value of 100 leaves only
        // "down" working.
        if (s.down) s.down->interactable = value > range.min;
        if (s.up) s.up->interactable = value < range.max;
    }
    const std::string language = GameSettings::Language();
    for (const LanguageChoice& l : languages)
        if (l.image) l.image->color = l.code == language ? chosenColor : otherColor;
    if (consentText)
        consentText->text = LocalizationManager::GetLocalization(ShownConsent() ? "consentGiven" : "consentRefused");
}

void SettingsWindow::Confirm() {
    // Only the question goes away; the window itself stays open after a reset.
    Shown(confirmation, false);
    if (onResetProgress) onResetProgress();
}
