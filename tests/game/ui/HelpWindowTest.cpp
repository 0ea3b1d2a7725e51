// The help window: the kinds of the days so far, the next day's kinds once the day is finished,
// opening and closing by H or code (switched off at once, its exit still drawn), the wheel with its
// factor, the pause, and the label per platform.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/clients/ClientCard.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/WindowStack.h"

using namespace engine;

namespace {

// Builds a help window by hand and drives it by key, button, wheel and code. Entry makes the
// upgrades whose day and symptoms decide which slots are listed, and Shown reads that list back.
// SetUp prepares preferences, input, texts and the key component; Build then stores the day and
// creates the upgrades, the slots and last the window. Each test steps the world once after Build,
// because the window finds its slots, writes its label and hides itself on its first frame.
std::shared_ptr<UpgradeConfig> Entry(const char* name, FeatureType f, int day,
                                     std::vector<Symptom> symptoms) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->unlocksNewFeature = true;
    u->featureType = f;
    u->availableOnDay = day;
    // No test here buys anything: the fever slot shows on day 2 although its upgrade costs 10, so
    // the list goes by day and not by ownership.
    u->cost = day == 1 ? 0 : 10;
    u->unlockedSymptoms = std::move(symptoms);
    return u;
}

struct HelpWindowTest : ::testing::Test {
    World world;
    UI::HelpWindow* help = nullptr;
    AppearMotion* motion = nullptr;
    Text* label = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<UI::SymptomSlot*> slots;
    // Kept out of `slots`, so that Shown and the size check cover only the slots the window should
    // manage.
    UI::SymptomSlot* hiddenSlot = nullptr;

    void SetUp() override {
        // The time scale is global and some tests end with it at 0, so it is set to 1 both here
        // and in TearDown.
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        Input::Attach(world);
        world.CreateGameObject("Localization")->AddComponent<LocalizationManager>()->terms = {
            {"help", "Помощь", "Help"}, {"day", "День", "Day"}};
        world.CreateGameObject("WindowKeys")->AddComponent<UI::WindowKeys>();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Application::SetMobilePlatform(false);
    }

    void Build(int day) {
        PlayerPrefs::SetInt("Day", day);
        {
            // This scope closes before the window is created, so the manager is already there to
            // be found: Build never assigns help->upgradesManager, yet a test expects it to be
            // set.
            World::BuildScope scope(world);
            world.CreateGameObject("Upgrades")->AddComponent<UpgradesManager>()->allUpgrades = {
                Entry("XRay", FeatureType::XRayVision, 1, {Symptom::rash, Symptom::scratches}),
                Entry("Thermo", FeatureType::TemperatureScanner, 2, {Symptom::fever}),
                Entry("Lungs", FeatureType::LungsScanner, 3, {Symptom::smokerLungs}),
            };
        }
        World::BuildScope scope(world);
        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* root = world.CreateGameObject("Help", canvas->transform());
        motion = root->AddComponent<AppearMotion>();
        // 0.14 s is seven steps of 0.02 s; the closing test allows ten before it expects the exit
        // to be over.
        motion->closeDuration = 0.14f;
        label = world.CreateGameObject("Label", root->transform())->AddComponent<Text>();
        // Stands for the text set in the scene: on desktop the window replaces it, on a phone it
        // must stay.
        label->text = "Tap for help";
        GameObject* view = world.CreateGameObject("View", root->transform());
        RectTransform::Of(*view)->sizeDelta = {100, 100};
        scroll = view->AddComponent<ScrollRect>();
        GameObject* list = world.CreateGameObject("List", view->transform());
        // A list of 1000 in a view of 100 leaves 900 to scroll. If the content fitted the view,
        // the wheel test would have nothing to move.
        RectTransform::Of(*list)->sizeDelta = {100, 1000};
        scroll->content = RectTransform::Of(*list);
        slots.clear();
        // Bite is in no upgrade above, so its slot has to stay hidden on every day the tests use.
        for (Symptom s :
             {Symptom::rash, Symptom::scratches, Symptom::fever, Symptom::smokerLungs, Symptom::bite}) {
            auto* slot =
                world.CreateGameObject(SymptomName(s), list->transform())->AddComponent<UI::SymptomSlot>();
            slot->symptom = s;
            slots.push_back(slot);
        }
        // A slot switched off in the scene is not part of the list.
        GameObject* off = world.CreateGameObject("Off", list->transform());
        hiddenSlot = off->AddComponent<UI::SymptomSlot>();
        hiddenSlot->symptom = Symptom::rash;
        off->SetActive(false);
        // Added after all the slots, and given its fields inside the same scope, before any frame
        // runs.
        help = root->AddComponent<UI::HelpWindow>();
        help->scrollRect = scroll;
        help->helpText = label;
        help->scrollSensivity = 0.5f;
    }

    // Uses ActiveSelf and not ActiveInHierarchy, because the list is also read while the window is
    // closed and its whole object is off. The result keeps the order of `slots`, so tests can
    // compare whole vectors.
    std::vector<Symptom> Shown() const {
        std::vector<Symptom> out;
        for (auto* s : slots)
            if (s->gameObject()->ActiveSelf()) out.push_back(s->symptom);
        return out;
    }
    // Press and release each get a frame of their own, so that a second PressH counts as a new
    // press and not as a key still held.
    void PressH() {
        InputDriver::KeyDown(KeyCode::H);
        world.Step(0.02f);
        InputDriver::KeyUp(KeyCode::H);
        world.Step(0.02f);
    }
};

TEST_F(HelpWindowTest, StartsClosedListingTheKindsOfTheDaysSoFar) {
    Build(2);
    world.Step(0.02f);
    EXPECT_TRUE(help->upgradesManager);
    EXPECT_EQ(help->symptomSlots.size(), slots.size()) << "only the slots active on the first frame";
    // Day 2 takes in the upgrades of days 1 and 2; the lungs of day 3 are left out.
    EXPECT_EQ(Shown(), (std::vector<Symptom>{Symptom::rash, Symptom::scratches, Symptom::fever}));
    EXPECT_FALSE(help->IsVisible());
    EXPECT_FALSE(help->gameObject()->ActiveSelf());
    EXPECT_FALSE(motion->IsLeaving()) << "hidden as the game starts: nothing to see leave";
    EXPECT_EQ(label->text, "H - Help");
    // Its kind, rash, is listed on this day, so a window that also handled slots found switched
    // off would have turned it on.
    EXPECT_FALSE(hiddenSlot->gameObject()->ActiveSelf());
}

TEST_F(HelpWindowTest, APhoneKeepsTheDesignersLabel) {
    // Set before the first frame, which is when the label is written.
    Application::SetMobilePlatform(true);
    Build(1);
    world.Step(0.02f);
    EXPECT_EQ(label->text, "Tap for help");
}

TEST_F(HelpWindowTest, AFinishedDayAddsTheNextDaysKinds) {
    Build(2);
    world.Step(0.02f);
    // The day goes from 2 to 3, which brings in the lungs entry. With the event published first,
    // the window would list day 2 again.
    GameManager::GameProgress().AddDay(); // the queue advances the day before the event
    const std::vector<ClientCard> cards(3);
    GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Publish(cards);
    // No step lies between the event and this check: the list is refreshed inside Publish.
    EXPECT_EQ(Shown(), (std::vector<Symptom>{Symptom::rash, Symptom::scratches, Symptom::fever,
                                             Symptom::smokerLungs}));
}

TEST_F(HelpWindowTest, OpensAndClosesByCodeAndByH) {
    Build(1);
    world.Step(0.02f);
    help->OpenWindow();
    EXPECT_TRUE(help->IsVisible());
    EXPECT_TRUE(help->gameObject()->ActiveSelf());
    EXPECT_TRUE(motion->IsPlaying()) << "the entrance";
    for (int i = 0; i < 15; ++i)
        world.Step(0.02f);
    help->Toggle();
    EXPECT_FALSE(help->IsVisible()) << "closed in the same frame";
    EXPECT_FALSE(help->gameObject()->ActiveSelf());
    // The motion is on the same object that was just switched off, so the exit has to go on
    // although that object is inactive.
    EXPECT_TRUE(motion->IsLeaving()) << "its picture leaves as every window's does";
    for (int i = 0; i < 10; ++i)
        world.Step(0.02f);
    EXPECT_FALSE(motion->IsLeaving());
    help->Toggle();
    EXPECT_TRUE(help->IsVisible());
    // Closed by code first, so that the next H has to open the window and the one after it has to
    // close it.
    help->CloseWindow();
    PressH();
    EXPECT_TRUE(help->IsVisible());
    PressH();
    EXPECT_FALSE(help->IsVisible());
    // The window is closed at this point, so an H that got through the pause would open it and be
    // caught.
    Time::SetTimeScale(0);
    PressH();
    EXPECT_FALSE(help->IsVisible()) << "paused";
}

TEST_F(HelpWindowTest, TheWheelScrollsByItsFactorWithinTheEnds) {
    Build(1);
    world.Step(0.02f);
    help->OpenWindow();
    scroll->SetVerticalNormalizedPosition(0.5f);
    // The cases build on each other, starting from 0.5. A step of 0.05 is too small to count; one
    // step adds 0.05 with the factor at 0.5, giving 0.55; two back give 0.45; 100 and -100 run
    // past the ends and stop at 1 and 0.
    struct Case {
        float steps;
        float after;
    } cases[] = {{0.05f, 0.5f}, {1, 0.55f}, {-2, 0.45f}, {100, 1}, {-100, 0}};
    for (const auto& c : cases) {
        InputDriver::Scroll(c.steps);
        world.Step(0.02f);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.after, 1e-4) << c.steps << " wheel steps";
    }
    Time::SetTimeScale(0);
    // The list is at 0 after the last case, so a scroll of 100 that ignored the pause would send
    // it to 1.
    InputDriver::Scroll(100);
    world.Step(0.02f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4) << "paused";
}

TEST_F(HelpWindowTest, ADestroyedWindowLeavesTheBus) {
    Build(1);
    world.Step(0.02f);
    auto& e = GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>();
    // Counted after the first step, when the window has subscribed. Destroying it must take away
    // exactly one subscriber.
    const size_t before = e.Subscribers().size();
    world.DestroyImmediate(help->gameObject());
    EXPECT_EQ(e.Subscribers().size(), before - 1);
    const std::vector<ClientCard> cards;
    // With the subscription left behind, this would call into a destroyed window.
    e.Publish(cards);
}

// On a desktop build one H press closes the day's new-symptoms window and opens the help window.
// The help control on the screen and the window's close button do what H does, a tap being all a
// phone has; the control opens nothing while another window is up.
TEST_F(HelpWindowTest, TheHelpControlAndTheCloseButtonWorkWithoutAKeyboard) {
    Application::SetMobilePlatform(true);
    Build(1);
    Button* open = world.CreateGameObject("HelpButton")->AddComponent<Button>();
    Button* close = world.CreateGameObject("CloseButton", help->transform())->AddComponent<Button>();
    // Both buttons are handed over before the first step, so they are in place when the window
    // starts.
    help->helpButton = open;
    help->closeButton = close;
    bool otherUp = false;
    Component* other = world.CreateGameObject("Other")->AddComponent<CanvasGroup>();
    // The stack asks isOpen and the lambda reads the local flag, so flipping otherUp opens or
    // closes this other window with no further call.
    UI::WindowStack::Register(other, {.name = "Other", .isOpen = [&] { return otherUp; }});
    world.Step(0.02f);
    open->Press();
    EXPECT_TRUE(help->IsVisible());
    close->Press();
    EXPECT_FALSE(help->IsVisible());
    otherUp = true;
    open->Press();
    EXPECT_FALSE(help->IsVisible()) << "one window at a time";
    otherUp = false;
    open->Press();
    open->Press();
    EXPECT_FALSE(help->IsVisible()) << "a second tap closes it";
}

// One press, one action: the H that closes the new-kinds window does not also open help.
TEST_F(HelpWindowTest, OneHClosesTheNewKindsWindowAndLeavesHelpShut) {
    Build(2);
    GameObject* screenObject = world.CreateGameObject("StartScreen");
    GameObject* content = world.CreateGameObject("Content", screenObject->transform());
    GameObject* window = world.CreateGameObject("Window", screenObject->transform());
    StartScreen* screen;
    {
        World::BuildScope scope(world);
        screen = screenObject->AddComponent<StartScreen>();
        screen->content = content;
        screen->newSymptomsWindow = window;
    }
    // Counts how often the start screen reports that it is done, to show that closing the window
    // publishes this once and that the later H publishes nothing more.
    struct Started {
        int count = 0;
        void On(std::nullptr_t) { ++count; }
    } started;
    GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Subscribe<&Started::On>(&started);
    world.Step(0.02f);
    screen->Show();
    // 28 steps of 0.1 s give the start screen 2.8 s to reach the new-kinds window.
    for (int i = 0; i < 28; ++i)
        world.Step(0.1f);
    ASSERT_TRUE(window->ActiveSelf());
    PressH();
    EXPECT_FALSE(window->ActiveSelf());
    EXPECT_EQ(started.count, 1);
    EXPECT_FALSE(help->IsVisible());
    PressH();
    EXPECT_TRUE(help->IsVisible()) << "the next press opens help";
    EXPECT_EQ(started.count, 1);
    // The bus is global and `started` is a local, so the subscription has to end before the test
    // returns.
    GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Unsubscribe<&Started::On>(&started);
}

} // namespace
