// The day's start screen on a small interface: the title's two roads (straight to the start-screen
// event, or through the new-symptoms window), the H key only while that window waits, the wheel,
// and the pause.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/WindowStack.h"

using namespace engine;

namespace {

// Builds one catalogue entry whose two names are the same string. With unlock false the entry
// enhances an existing feature instead of unlocking a new one. Both feature types are fixed for
// each entry, so only the day, the symptoms and the unlock flag tell entries apart.
std::shared_ptr<UpgradeConfig> Entry(const char* name, int day, std::vector<Symptom> symptoms,
                                     bool unlock = true) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->unlocksNewFeature = unlock;
    u->enhancesExisting = !unlock;
    u->featureType = FeatureType::TemperatureScanner;
    u->targetFeatureType = FeatureType::XRayVision;
    u->availableOnDay = day;
    u->cost = day == 1 ? 0 : 10;
    u->unlockedSymptoms = std::move(symptoms);
    return u;
}

// Times (game seconds) at which the two start-screen events arrived.
struct Events {
    std::vector<double> started, newUpgrades;
    // Both subscriptions hold this object's address, so it must stay where it was built until the
    // destructor runs.
    Events() {
        GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Subscribe<&Events::OnStarted>(this);
        GlobalEventManager::Get().GetEvent<OnNewUpgradesUnlockedEvent>().Subscribe<&Events::OnNewUpgrades>(
            this);
    }
    // The event manager is reached through a static Get() and outlives each test. Without these
    // calls the next test's events would be delivered to a destroyed recorder.
    ~Events() {
        GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Unsubscribe<&Events::OnStarted>(this);
        GlobalEventManager::Get().GetEvent<OnNewUpgradesUnlockedEvent>().Unsubscribe<&Events::OnNewUpgrades>(
            this);
    }
    // Stores the moment as well as the fact, so a test can check how many events came and when.
    void OnStarted(std::nullptr_t) { started.push_back(Time::TimeSinceStart()); }
    void OnNewUpgrades(bool v) {
        EXPECT_TRUE(v);
        newUpgrades.push_back(Time::TimeSinceStart());
    }
};

// The world owns the objects behind these raw pointers. They stay null until Build runs, so each
// test calls Build first.
struct StartScreenTest : ::testing::Test {
    World world;
    Events events;
    StartScreen* screen = nullptr;
    GameObject* content = nullptr;
    GameObject* window = nullptr;
    Text* dayText = nullptr;
    CanvasGroup* textCanvas = nullptr;
    Button* close = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<UI::SymptomSlot*> slots;
    // Each day stands for a different case: day 2 brings two kinds at once, day 3 has an upgrade
    // with no symptoms, and day 5 has no entry. A new entry on a day used below can change which
    // road the title takes there.
    std::vector<std::shared_ptr<UpgradeConfig>> catalogue{
        Entry("XRay", 1, {Symptom::rash}),
        Entry("Thermo", 2, {Symptom::fever, Symptom::bite}),
        Entry("Range", 3, {}, false),
        Entry("Pulse", 4, {Symptom::low_pulse}, false),
        Entry("Late", 6, {Symptom::necrosis}, false),
    };

    // Preferences are kept in memory because Build writes the day number into them. The "day" term
    // supplies the word in the expected "Day 1", and WindowKeys is there so that H presses reach
    // the window.
    void SetUp() override {
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        Input::Attach(world);
        GameObject* managers = world.CreateGameObject("Managers");
        managers->AddComponent<LocalizationManager>()->terms = {{"day", "День", "Day"}};
        managers->AddComponent<SoundManager>();
        managers->AddComponent<UI::WindowKeys>();
    }
    // The time scale is static, so a test that leaves while paused would otherwise freeze the next
    // one.
    void TearDown() override { Time::SetTimeScale(1); }

    // Writes the day before any component exists, so whatever reads it while being created already
    // sees the right one. The screen's upgradesManager is deliberately not set here, because the
    // screen has to find it by itself.
    void Build(int day) {
        PlayerPrefs::SetInt("Day", day);
        {
            // This scope closes before the screen's own scope opens, so the manager already has
            // its catalogue when the screen looks for it.
            World::BuildScope scope(world);
            world.CreateGameObject("Upgrades")->AddComponent<UpgradesManager>()->allUpgrades = catalogue;
        }
        World::BuildScope scope(world);
        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* root = world.CreateGameObject("StartScreen", canvas->transform());
        content = world.CreateGameObject("Content", root->transform());
        // The content starts hidden but the new-symptoms window is left active, which lets a test
        // see the screen hide that window by itself.
        content->SetActive(false);
        textCanvas = content->AddComponent<CanvasGroup>();
        GameObject* title = world.CreateGameObject("DayText", content->transform());
        dayText = title->AddComponent<Text>();
        // The title starts one font size below its place, so this 40 is the source of the -40
        // expected in the day-one test.
        dayText->fontSize = 40;
        window = world.CreateGameObject("NewSymptoms", root->transform());
        close = world.CreateGameObject("Close", window->transform())->AddComponent<Button>();
        GameObject* view = world.CreateGameObject("View", window->transform());
        RectTransform::Of(*view)->sizeDelta = {100, 100};
        scroll = view->AddComponent<ScrollRect>();
        GameObject* list = world.CreateGameObject("List", view->transform());
        RectTransform* listRect = RectTransform::Of(*list);
        // The list is 500 high in a view of 100, which leaves 400 to scroll. Without that overflow
        // a normalized position such as 0.5 would have no meaning.
        listRect->sizeDelta = {100, 500};
        scroll->content = listRect;
        slots.clear();
        // This order is also the order in which ShownSlots reports, so expected lists must follow
        // it.
        for (Symptom s :
             {Symptom::rash, Symptom::fever, Symptom::bite, Symptom::low_pulse, Symptom::necrosis}) {
            auto* slot =
                world.CreateGameObject(SymptomName(s), list->transform())->AddComponent<UI::SymptomSlot>();
            slot->symptom = s;
            slots.push_back(slot);
        }
        screen = root->AddComponent<StartScreen>();
        screen->content = content;
        screen->dayText = dayText;
        screen->textCanvas = textCanvas;
        screen->sound = AudioClip::Create("day_start", 1.0f);
        screen->scrollRect = scroll;
        screen->newSymptomsWindow = window;
        screen->closeNewSymptomsButton = close;
        for (auto* s : slots)
            screen->symptomSlots.push_back(s);
    }

    // Steps in tenths of a second, so 0.7 gives seven frames. The small tolerance stops rounding
    // in the repeated additions from adding an eighth.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            world.Step(0.1f);
    }
    // One frame with H pressed, and the frame of its release.
    void PressH() {
        InputDriver::KeyDown(KeyCode::H);
        world.Step(0.02f);
        InputDriver::KeyUp(KeyCode::H);
        world.Step(0.02f);
    }
    // Reads each slot's own flag, so the result does not depend on whether the window around the
    // slots is visible.
    std::vector<Symptom> ShownSlots() const {
        std::vector<Symptom> shown;
        for (auto* s : slots)
            if (s->gameObject()->ActiveSelf()) shown.push_back(s->symptom);
        return shown;
    }
};

TEST_F(StartScreenTest, CreatedScreenIsTheInstanceAndFindsTheCatalogue) {
    Build(1);
    // Checked before the first step: the instance and the catalogue must be in place once Build
    // returns, without waiting for a frame.
    EXPECT_EQ(StartScreen::Instance(), screen);
    EXPECT_TRUE(screen->upgradesManager);
    world.Step(0.02f);
    EXPECT_FALSE(window->ActiveSelf()) << "hidden on the first frame";
    EXPECT_FALSE(StartScreen::IsActive());
}

TEST_F(StartScreenTest, DayOnePublishesTheStartEventWhenTheTitleEnds) {
    Build(1);
    world.Step(0.02f);
    const double shownAt = Time::TimeSinceStart();
    screen->Show();
    EXPECT_EQ(dayText->text, "Day 1");
    EXPECT_FLOAT_EQ(RectTransform::Of(*dayText->gameObject())->anchoredPosition.y, -40)
        << "starts a font size low";
    EXPECT_TRUE(StartScreen::IsActive());
    EXPECT_FLOAT_EQ(textCanvas->alpha, 0);
    EXPECT_NE(world.Find("SFX_day_start"), nullptr) << "the title sound plays";

    Run(0.7f);
    EXPECT_FLOAT_EQ(RectTransform::Of(*dayText->gameObject())->anchoredPosition.y, 0) << "risen after 0.5 s";
    EXPECT_LT(textCanvas->alpha, 1);
    Run(1.5f);
    EXPECT_FLOAT_EQ(textCanvas->alpha, 1);
    EXPECT_TRUE(events.started.empty()) << "the title holds for a second";
    Run(0.6f);
    ASSERT_EQ(events.started.size(), 1u);
    // The margin is wider than one 0.1 s frame, since the event can only arrive on a frame
    // boundary.
    EXPECT_NEAR(events.started[0] - shownAt, 2.5, 0.15);
    EXPECT_FALSE(StartScreen::IsActive());
    EXPECT_FALSE(window->ActiveSelf()) << "day 1 never shows the window, whatever the catalogue says";
    EXPECT_TRUE(events.newUpgrades.empty());
}

// The day-3 entry has an empty symptom list, so an upgrade alone must not open the window. The run
// of 2.8 s reaches past the title's end at about 2.5 s.
TEST_F(StartScreenTest, ADayWithUpgradesButNoNewKindsStartsAtOnce) {
    Build(3);
    world.Step(0.02f);
    screen->Show();
    EXPECT_EQ(dayText->text, "Day 3");
    Run(2.8f);
    EXPECT_EQ(events.started.size(), 1u);
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_TRUE(events.newUpgrades.empty()) << "only a day with new kinds marks new upgrades";
}

TEST_F(StartScreenTest, ADayWithNewKindsWaitsForThePlayer) {
    Build(2);
    world.Step(0.02f);
    screen->Show();
    Run(2.8f);
    EXPECT_TRUE(window->ActiveSelf());
    // Only today's kinds appear: rash, from the day-1 entry, stays hidden.
    EXPECT_EQ(ShownSlots(), (std::vector<Symptom>{Symptom::fever, Symptom::bite}));
    EXPECT_EQ(events.newUpgrades.size(), 1u);
    EXPECT_TRUE(events.started.empty());
    Run(5);
    EXPECT_TRUE(events.started.empty()) << "no time-out";
    // No frame runs between the press and the checks, so closing the window and publishing the
    // event must both happen inside the press itself.
    close->Press();
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_EQ(events.started.size(), 1u);
}

TEST_F(StartScreenTest, HClosesTheWindowOnlyWhileItWaits) {
    Build(2);
    world.Step(0.02f);
    screen->Show();
    // The first press comes at the very start of the title and the second about a second in. With
    // the 1.8 s that follow, the total is about 2.9 s, past the title's end.
    PressH();
    Run(1);
    PressH();
    EXPECT_TRUE(events.started.empty()) << "H during the title does nothing";
    Run(1.8f);
    ASSERT_TRUE(window->ActiveSelf());
    PressH();
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_EQ(events.started.size(), 1u);
    PressH();
    PressH();
    EXPECT_EQ(events.started.size(), 1u) << "H during play starts no second round of clients";
}

TEST_F(StartScreenTest, NothingReactsWhilePaused) {
    Build(2);
    world.Step(0.02f);
    screen->Show();
    Run(2.8f);
    ASSERT_TRUE(window->ActiveSelf());
    // Halfway down, so that a wheel movement in either direction would show.
    scroll->SetVerticalNormalizedPosition(0.5f);
    Time::SetTimeScale(0);
    PressH();
    InputDriver::Scroll(50);
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_TRUE(window->ActiveSelf());
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4);
    Time::SetTimeScale(1);
    // The same key works once time runs again, which shows that the pause held it back and not a
    // window that had stopped listening.
    PressH();
    EXPECT_EQ(events.started.size(), 1u);
}

TEST_F(StartScreenTest, TheWheelScrollsTheListWithinItsEnds) {
    Build(2);
    world.Step(0.02f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    struct Case {
        float steps;
        float after;
    } cases[] = {{0.05f, 0.5f}, {-0.05f, 0.5f}, {0.5f, 0.55f}, {-1.0f, 0.45f}, {100, 1}, {-100, 0}};
    for (const auto& c : cases) {
        InputDriver::Scroll(c.steps);
        world.Step(0.02f);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.after, 1e-4) << c.steps << " wheel steps";
    }
}

TEST_F(StartScreenTest, TheResultsEventShowsTheNextDay) {
    Build(1);
    world.Step(0.02f);
    screen->Show();
    Run(2.8f);
    ASSERT_EQ(events.started.size(), 1u);
    // The day has to advance before the event is published, because the title text is expected to
    // change during the publish, before any frame runs.
    GameManager::GameProgress().AddDay();
    GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Publish(nullptr);
    EXPECT_EQ(dayText->text, "Day 2");
    EXPECT_TRUE(StartScreen::IsActive());
    Run(2.8f);
    EXPECT_TRUE(window->ActiveSelf());
}

TEST_F(StartScreenTest, ShowingTwiceEndsTheTitleOnce) {
    Build(1);
    world.Step(0.02f);
    screen->Show();
    Run(1);
    // The second call comes while the first title is still running. The 4 s that follow are enough
    // for both to end, so a leftover first title would show up as a second event.
    screen->Show();
    Run(4);
    EXPECT_EQ(events.started.size(), 1u);
}

TEST_F(StartScreenTest, ADestroyedScreenLeavesTheBus) {
    Build(1);
    world.Step(0.02f);
    world.DestroyImmediate(screen->gameObject());
    EXPECT_EQ(StartScreen::Instance(), nullptr);
    EXPECT_FALSE(StartScreen::IsActive());
    // With the screen gone, this event must start no title. The 3 s after it would be long enough
    // for one to finish and publish.
    GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Publish(nullptr);
    Run(3);
    EXPECT_TRUE(events.started.empty());
}

} // namespace
