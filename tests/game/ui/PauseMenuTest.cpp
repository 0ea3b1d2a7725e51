// The pause menu of the real game scene: every way in (Escape, the phone's back key, P, losing the
// focus), one step back per press (the reset's question, the settings, the menu), the game standing
// still meanwhile, and the day's summary on the day's title only.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/GameContent.h"
#include "game/scene/GameScene.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/PlayerMovement.h"
#include "game/ui/GameSettings.h"
#include "game/ui/SoundManager.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/Localizator.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsWindow.h"
#include "game/ui/StartScreen.h"

using namespace engine;

namespace {

// Each test plays the scene built from the default content, drives it by keys, buttons and direct
// calls, and reads the outcome from the static pause state, the time scale and the widgets. The
// world is declared first and so destroyed last, after the parts taken from it.
struct PauseMenuTest : ::testing::Test {
    World world;
    GameContent content;
    SceneParts parts;
    PauseMenu* pause = nullptr;
    SettingsWindow* settings = nullptr;

    void SetUp() override {
        // The time scale is static and outlives the world. A test may end with the menu still
        // open, at scale 0, so it is put back to 1 on both sides of each test.
        Time::SetTimeScale(1);
        // The store opens before the scene is built, so whatever reads a setting meanwhile finds
        // the initial value, not a choice kept on disk.
        PlayerPrefs::OpenInMemory();
        Input::Attach(world);
        content = LoadGameContent(DefaultContentFolder());
        parts = BuildGameScene(world, content);
        pause = parts.pauseMenu.Get();
        // A fatal failure here makes GoogleTest skip the test's body, so the tests use pause and
        // settings without checking them again.
        ASSERT_TRUE(pause);
        settings = pause->settingsWindow.Get();
        ASSERT_TRUE(settings);
        world.Step(0.02f);
    }
    void TearDown() override { Time::SetTimeScale(1); }
    // The release has a step of its own, so that the next Press of the same key starts from a key
    // that is up.
    void Press(KeyCode key) {
        InputDriver::KeyDown(key);
        world.Step(0.02f);
        InputDriver::KeyUp(key);
        world.Step(0.02f);
    }
    // The settings switch the menu object off while they take its place, so the open state alone
    // would not show that the menu is on screen.
    bool MenuShown() const { return PauseMenu::IsOpen() && pause->menu->ActiveInHierarchy(); }
};

TEST_F(PauseMenuTest, EscapeOpensTheMenuAndStepsBackOneWindowAPress) {
    for (int round = 0; round < 2; ++round) { // and again after resuming
        SCOPED_TRACE(round);
        const KeyCode key = KeyCode::Escape;
        Press(key);
        EXPECT_TRUE(MenuShown());
        EXPECT_EQ(Time::TimeScale(), 0) << "the game stands still under the menu";

        pause->settingsButton->Press();
        EXPECT_TRUE(settings->IsOpen());
        EXPECT_FALSE(pause->menu->ActiveSelf()) << "the settings take the menu's place";
        settings->resetButton->Press();
        EXPECT_TRUE(settings->ConfirmationShown());

        Press(key);
        EXPECT_FALSE(settings->ConfirmationShown()) << "first the question goes";
        EXPECT_TRUE(settings->IsOpen());
        Press(key);
        EXPECT_FALSE(settings->IsOpen()) << "then the settings";
        EXPECT_TRUE(MenuShown());
        EXPECT_EQ(Time::TimeScale(), 0);
        Press(key);
        EXPECT_FALSE(PauseMenu::IsOpen()) << "then the menu, and play resumes";
        EXPECT_EQ(Time::TimeScale(), 1);
    }
}

TEST_F(PauseMenuTest, EscapeClosesAnOpenGameWindowFirstAndPausesOnlyAtTheNextPress) {
    UI::HelpWindow* help = parts.helpWindow.Get();
    ASSERT_TRUE(help);
    help->OpenWindow();
    // The same key closes windows and pauses. Press runs two steps, so a pause that came one step
    // late would be caught as well.
    Press(KeyCode::Escape);
    EXPECT_FALSE(help->IsVisible());
    EXPECT_FALSE(PauseMenu::IsOpen()) << "one press, one action";
    EXPECT_EQ(Time::TimeScale(), 1);
    Press(KeyCode::Escape);
    EXPECT_TRUE(PauseMenu::IsOpen());
}

TEST_F(PauseMenuTest, PShowsTheMenuOfAPausedGameAndResumesIt) {
    Press(KeyCode::P);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(MenuShown());
    Press(KeyCode::P);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_FALSE(PauseMenu::IsOpen());

    Press(KeyCode::Escape);
    pause->resumeButton->Press();
    world.Step(0.02f);
    EXPECT_FALSE(PauseMenu::IsOpen());
    EXPECT_EQ(Time::TimeScale(), 1);
}

TEST_F(PauseMenuTest, LosingTheFocusPausesUntilThePlayerResumes) {
    Application::NotifyPause(true);
    world.Step(0.02f);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(Time::TimeScale(), 0);
    // Regaining the focus does not undo the pause: the menu stays until Resume is called.
    Application::NotifyPause(false);
    world.Step(0.02f);
    EXPECT_TRUE(PauseMenu::IsOpen()) << "coming back finds the menu, not a running game";
    pause->Resume();

    // Where no one is at the controls (the bot) play goes on.
    pause->pauseOnFocusLoss = false;
    Application::NotifyPause(true);
    world.Step(0.02f);
    EXPECT_FALSE(PauseMenu::IsOpen());
    EXPECT_EQ(Time::TimeScale(), 1);
    Application::NotifyPause(false);
}

TEST_F(PauseMenuTest, TheDaysSummaryShowsOnTheDaysTitleOnly) {
    parts.startScreen->Show();
    world.Step(0.02f);
    ASSERT_TRUE(StartScreen::IsActive());
    pause->Open();
    world.Step(0.02f);
    ASSERT_TRUE(pause->summary->ActiveInHierarchy());
    const std::string summary = pause->summaryText->text;
    // Each line is looked for on its own, so the layout around it may change. The numbers are
    // those of the first day with nothing stored.
    EXPECT_NE(summary.find("Day 1"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Seats to fill today: 3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Money: $0"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Symptom kinds to look for: 5"), std::string::npos) << summary;
    // Fifty steps of 0.1 are 5 seconds, longer than the 4 seconds that suffice for the title to go
    // once play resumes, so a title that ignored the pause would be gone by now.
    for (int i = 0; i < 50; ++i)
        world.Step(0.1f);
    EXPECT_TRUE(StartScreen::IsActive()) << "the title waits while the game is paused";
    pause->Resume();
    for (int i = 0; i < 40; ++i)
        world.Step(0.1f);
    ASSERT_FALSE(StartScreen::IsActive());
    pause->Open();
    world.Step(0.02f);
    EXPECT_FALSE(pause->summary->ActiveInHierarchy());
}

TEST_F(PauseMenuTest, TheLanguageButtonTurnsEveryTextOfTheSceneAtOnce) {
    pause->Open();
    pause->OpenSettings();
    world.Step(0.02f);
    const std::string consentEn = settings->consentText->text;
    // Stays without a button if no choice has the code, which the assertion after the loop catches
    // before the press.
    SettingsWindow::LanguageChoice russian;
    for (const auto& l : settings->languages)
        if (l.code == "ru") russian = l;
    ASSERT_TRUE(russian.button);
    russian.button->Press();
    EXPECT_EQ(GameSettings::Language(), "ru");

    // Works the expected text out from the loaded terms, not from the manager under test: the
    // Russian, the English where the Russian is empty, or an empty string for an unknown key.
    auto russianOf = [&](const std::string& key) {
        for (const LocalizationTerm& t : content.terms)
            if (t.key == key) return t.ru.empty() ? t.en : t.ru;
        return std::string();
    };
    // Every text on screen; one under a hidden window takes the language as it first shows, as the
    // help window's do (it is switched off while closed).
    ASSERT_TRUE(parts.helpWindow);
    parts.helpWindow->OpenWindow();
    world.Step(0.02f);
    int checked = 0;
    for (Localizator* l : world.FindObjectsOfType<Localizator>()) {
        SCOPED_TRACE(l->key);
        ASSERT_TRUE(l->text);
        EXPECT_EQ(l->text->text, l->prefix + russianOf(l->key) + l->suffix);
        ++checked;
    }
    // Keeps the loop from passing by finding few texts or none.
    EXPECT_GT(checked, 10);
    // Texts that code composes follow too: the action bar's, the settings' own.
    InteractObjectsButtons* bar = parts.actionBar.Get();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->useButtontext->text, "F - " + russianOf("use"));
    EXPECT_NE(settings->consentText->text, consentEn);
    EXPECT_EQ(settings->consentText->text, russianOf("consentRefused"));
}

TEST_F(PauseMenuTest, TheStepperButtonsReachWhatTheyDrive) {
    pause->Open();
    pause->OpenSettings();
    world.Step(0.02f);
    PlayerMovement* player = parts.player.Get();
    ASSERT_TRUE(player && SoundManager::Instance());
    // Steppers are found by their setting, not by position, so their order in the window may
    // change.
    for (const SettingsWindow::Stepper& s : settings->steppers) {
        if (s.setting == GameSettings::Setting::LookSensitivity) s.up->Press();
        if (s.setting == GameSettings::Setting::EffectsVolume) s.down->Press();
    }
    // Look sensitivity goes up one step of 25 from 100, to a factor of 1.25; the effects go down
    // one step of 10, to 0.9. The world makes no step in between, so the buttons have to act at
    // once.
    EXPECT_FLOAT_EQ(player->LookSensitivity(), 1.25f);
    EXPECT_FLOAT_EQ(SoundManager::Instance()->effectsVolume, 0.9f);
    for (const SettingsWindow::Stepper& s : settings->steppers)
        if (s.setting == GameSettings::Setting::LookSensitivity) {
            EXPECT_EQ(s.value->text, "125%");
        }
}

} // namespace
