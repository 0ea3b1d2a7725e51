#include "game/scene/PauseScene.h"

#include <string>

#include "engine/services/Services.h"
#include "engine/ui/FlowLayout.h"
#include "game/monetization/AdsMagager.h"
#include "game/monetization/InterstitialTimer.h"
#include "game/scene/SceneKit.h"
#include "game/ui/FirstDayGuide.h"
#include "game/ui/InterfaceStyle.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsWindow.h"

using namespace engine;
using namespace scenekit;
using namespace InterfaceStyle;

namespace {

// Five rows of fingertip-sized controls under the title and a last row with the reset and back
// buttons: 920 units, within the 966 a 20:9 landscape phone gives the canvas.
constexpr float SETTINGS_HEIGHT = 920;
constexpr float CONTROL = TAP_MIN; // the side of a "-" or "+" button, the height of every button
constexpr float ROW_HEIGHT = CONTROL + 10;
constexpr float ROW_TOP = -150; // the first row's centre, from the window's top

// A localized text button.
ButtonParts TextButton(World& world, const GameContent& content, const std::string& name, Transform* parent,
                       const std::string& key, Color color, Vector2 anchor, Vector2 position, Vector2 size,
                       int fontSize = BUTTON_SIZE) {
    ButtonParts b = MakeButton(world, name, parent, Loc(content, key), color, anchor, anchor, position, size, fontSize);
    Localized(b.label, key);
    return b;
}

// One row of the settings window: its name on the left; the row's controls go on its right.
RectTransform* SettingRow(World& world, const GameContent& content, Transform* window, const std::string& key,
                          int index) {
    RectTransform* row = Box(world, "Row_" + key, window, {0, 1}, {1, 1},
                             {0, ROW_TOP - ROW_HEIGHT * static_cast<float>(index)}, {-60, ROW_HEIGHT});
    Localized(Label(world, "Name", row->transform(), Loc(content, key), BODY_SIZE, TextAnchor::MiddleLeft, {0, 0},
                    {0, 1}, {220, 0}, {440, 0}),
              key);
    return row;
}

SettingsWindow::Stepper StepperRow(World& world, const GameContent& content, Transform* window, const std::string& key,
                                   int index, GameSettings::Setting setting) {
    RectTransform* row = SettingRow(world, content, window, key, index);
    SettingsWindow::Stepper s;
    s.setting = setting;
    s.up = MakeButton(world, "Up", row->transform(), "+", MUTED, {1, 0.5f}, {1, 0.5f}, {-CONTROL / 2, 0},
                      {CONTROL, CONTROL}, LARGE_SIZE)
               .button;
    s.value = Label(world, "Value", row->transform(), "", BODY_SIZE, TextAnchor::MiddleCenter, {1, 0.5f},
                    {1, 0.5f}, {-CONTROL - 75, 0}, {140, CONTROL});
    s.down = MakeButton(world, "Down", row->transform(), "-", MUTED, {1, 0.5f}, {1, 0.5f},
                        {-CONTROL * 1.5f - 150, 0}, {CONTROL, CONTROL}, LARGE_SIZE)
                 .button;
    return s;
}

SettingsWindow* BuildSettingsWindow(World& world, const GameContent& content, Transform* parent) {
    GameObject* holder = Stretch(world, "Settings", parent)->gameObject();
    auto* settings = holder->AddComponent<SettingsWindow>();
    Image* window = Panel(world, "Window", holder->transform(), DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                          {WINDOW_WIDTH, SETTINGS_HEIGHT});
    settings->content = window->gameObject();
    Transform* w = window->transform();
    Localized(Label(world, "Header", w, Loc(content, "settings"), HEADING_SIZE, TextAnchor::MiddleCenter, {0, 1},
                    {1, 1}, {0, -45}, {0, 70}, ACCENT),
              "settings");

    using Setting = GameSettings::Setting;
    settings->steppers.push_back(StepperRow(world, content, w, "musicVolume", 0, Setting::MusicVolume));
    settings->steppers.push_back(StepperRow(world, content, w, "effectsVolume", 1, Setting::EffectsVolume));
    settings->steppers.push_back(StepperRow(world, content, w, "lookSensitivity", 2, Setting::LookSensitivity));

    // Each language by its own name.
    RectTransform* languages = SettingRow(world, content, w, "language", 3);
    const std::pair<const char*, const char*> names[] = {{"en", "English"}, {"ru", "Русский"}};
    float x = -100;
    for (int i = 1; i >= 0; --i) {
        ButtonParts b = MakeButton(world, std::string("Language_") + names[i].first, languages->transform(),
                                   names[i].second, MUTED, {1, 0.5f}, {1, 0.5f}, {x, 0}, {190, CONTROL}, BODY_SIZE);
        settings->languages.push_back({names[i].first, b.button, b.image});
        x -= 200;
    }
    settings->chosenColor = ACCENT;
    settings->otherColor = MUTED;

    RectTransform* consent = SettingRow(world, content, w, "adsConsent", 4);
    ButtonParts consentButton = MakeButton(world, "Consent", consent->transform(), "", MUTED, {1, 0.5f}, {1, 0.5f},
                                           {-150, 0}, {300, CONTROL}, BODY_SIZE);
    settings->consentButton = consentButton.button;
    settings->consentText = consentButton.label;
    settings->sdkConsent = [] { return Services::Ads().IsConsentSet() && Services::Ads().HasConsent(); };

    // The last row: the reset on the left, away from the way back on the right.
    settings->resetButton = TextButton(world, content, "ResetButton", w, "resetProgress", BAD, {0.5f, 0},
                                       {-215, 10 + CONTROL / 2}, {410, CONTROL})
                                .button;
    settings->backButton = TextButton(world, content, "BackButton", w, "back", GOOD, {0.5f, 0},
                                      {215, 10 + CONTROL / 2}, {410, CONTROL})
                               .button;

    // The question over the window: what goes, and that it cannot be undone.
    Image* cover = Panel(world, "Confirmation", w, DIM, {0, 0}, {1, 1});
    settings->confirmation = cover->gameObject();
    Image* dialog = Panel(world, "Dialog", cover->transform(), CARD, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 520});
    Localized(Label(world, "Question", dialog->transform(), Loc(content, "resetQuestion"), HEADING_SIZE,
                    TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -60}, {-40, 80}, ACCENT),
              "resetQuestion");
    Localized(Label(world, "Warning", dialog->transform(), Loc(content, "resetWarning"), BODY_SIZE,
                    TextAnchor::MiddleCenter, {0, 0.5f}, {1, 0.5f}, {0, 20}, {-80, 170}),
              "resetWarning");
    settings->cancelResetButton = TextButton(world, content, "CancelButton", dialog->transform(), "cancel", MUTED,
                                             {0.5f, 0}, {-190, 30 + CONTROL / 2}, {340, CONTROL})
                                      .button;
    settings->confirmResetButton = TextButton(world, content, "ConfirmResetButton", dialog->transform(), "reset",
                                              BAD, {0.5f, 0}, {190, 30 + CONTROL / 2}, {340, CONTROL})
                                       .button;
    cover->gameObject()->SetActive(false);
    window->gameObject()->SetActive(false);
    return settings;
}

} // namespace

void BuildPauseMenu(World& world, const GameContent& content, SceneParts& parts) {
    GameObject* holder = Stretch(world, "PauseMenu", parts.canvas->transform())->gameObject();
    auto* pause = holder->AddComponent<PauseMenu>();
    // The dimmed game: it also takes every press meant for what lies below.
    Image* cover = Panel(world, "Content", holder->transform(), DIM, {0, 0}, {1, 1});
    pause->content = cover->gameObject();
    Transform* safe = SafeArea(world, "PauseSafeArea", cover->transform())->transform();

    Image* menu = Panel(world, "Menu", safe, DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {700, 400});
    pause->menu = menu->gameObject();
    auto* column = menu->gameObject()->AddComponent<FlowLayout>();
    column->column = true;
    column->fitHeight = true;
    column->padding = 40;
    column->spacing = {0, 30};
    Localized(Label(world, "Header", menu->transform(), Loc(content, "pause"), HEADING_SIZE,
                    TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {}, {0, 70}, ACCENT),
              "pause");
    Text* summary = Label(world, "Summary", menu->transform(), "", BODY_SIZE, TextAnchor::MiddleCenter, {0, 1},
                          {1, 1}, {}, {-80, 250});
    pause->summary = summary->gameObject();
    pause->summaryText = summary;
    pause->resumeButton =
        TextButton(world, content, "ResumeButton", menu->transform(), "resume", GOOD, {0.5f, 1}, {}, {460, TAP_MIN})
            .button;
    pause->settingsButton = TextButton(world, content, "SettingsButton", menu->transform(), "settings", MUTED,
                                       {0.5f, 1}, {}, {460, TAP_MIN})
                                .button;

    pause->settingsWindow = BuildSettingsWindow(world, content, safe);
    pause->upgradesManager = parts.upgrades;
    pause->symptoms = parts.symptomGuide;
    cover->gameObject()->SetActive(false);
    parts.pauseMenu = pause;
}

void BuildFirstDayGuide(World& world, const GameContent& content, SceneParts& parts) {
    Transform* safe = SafeArea(world, "GuideSafeArea", parts.canvas->transform())->transform();
    GameObject* holder = Node(world, "FirstDayGuide", safe);
    auto* guide = holder->AddComponent<FirstDayGuide>();
    guide->xray = parts.xray;
    // The advertisement's countdown shows in the top band, over the box on an upright phone.
    if (AdsMagager* ads = parts.ads.Get(); ads && ads->interstitialTimer)
        guide->yieldTo.emplace_back(ads->interstitialTimer->content);
    // Top left, under the seat panel: clear of the client (who stands at the middle or to the right
    // on every shape), the aim point, the verdict buttons, the held tool and the action bar. A title
    // row (title, the answer to the step just done, the skip button) over four lines of the step.
    Image* box = Panel(world, "Content", safe, PANEL, {0, 1}, {0, 1}, {20, -190}, {600, 340}, {0, 1});
    guide->content = box->gameObject();
    // The title over the answer on the left, the skip button on the right, in a row a fingertip high.
    Localized(Label(world, "Title", box->transform(), Loc(content, "guideTitle"), SMALL_SIZE, TextAnchor::MiddleLeft,
                    {0, 1}, {0, 1}, {20 + 175, -40}, {350, 50}, ACCENT),
              "guideTitle");
    guide->answerText = Label(world, "Answer", box->transform(), "", SMALL_SIZE, TextAnchor::MiddleLeft, {0, 1},
                              {0, 1}, {20 + 175, -105}, {350, 50}, GOOD);
    guide->skipButton = TextButton(world, content, "SkipButton", box->transform(), "guideSkip", MUTED, {1, 1},
                                   {-10 - 105, -10 - TAP_MIN / 2}, {210, TAP_MIN}, SMALL_SIZE)
                            .button;
    guide->stepText = Label(world, "Step", box->transform(), "", SMALL_SIZE, TextAnchor::UpperLeft, {0, 0}, {1, 0},
                            {0, 95}, {-40, 170});
    box->gameObject()->SetActive(false);
    parts.guide = guide;
}
