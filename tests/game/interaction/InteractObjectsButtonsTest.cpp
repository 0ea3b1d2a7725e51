// The action bar: labels per platform, which buttons show for the aim and the hand, the click
// events, the keys F and T, and P pausing everything (the keys included).
#include <string>
#include <vector>

#include "InteractionFixture.h"
#include "engine/ui/UI.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"
#include "game/ui/LocalizationManager.h"

using namespace engine;
using namespace interaction_test;

namespace {

// There is no ray or manager here. The tests publish the selection, pickup and drop events
// themselves, so the bar is checked on its own and can be put into states that play would not
// reach.
struct ActionBarTest : InteractionFixture {
    InteractObjectsButtons* bar = nullptr;
    Recorder<OnUIButtonClickEvent, ButtonEventType> clicks;
    InteractObject* verdictButton = nullptr;
    Xray* xray = nullptr;
    Termometer* termometer = nullptr;

    void SetUp() override {
        InteractionFixture::SetUp();
        world.CreateGameObject("Localization")->AddComponent<LocalizationManager>()->terms = {
            {"use", "Использовать", "Use"},
            {"grab", "Взять", "Grab"},
            {"drop", "Бросить", "Drop"},
            {"toggle", "Переключить", "Toggle"}};
        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        bar = canvas->AddComponent<InteractObjectsButtons>();
        // The references are the bar's own fields, filled in by the lambda. Each label is a child
        // of its button and so is hidden along with it.
        auto make = [&](const char* name, Ref<Button>& button, Ref<Text>& label) {
            GameObject* go = world.CreateGameObject(name, canvas->transform());
            go->AddComponent<Image>();
            button = go->AddComponent<Button>();
            label = world.CreateGameObject("Text", go->transform())->AddComponent<Text>();
            // All four start hidden, so a visible button was shown either by the bar or by the
            // test itself.
            go->SetActive(false);
        };
        make("Use", bar->useButton, bar->useButtontext);
        make("Pickup", bar->pickupButton, bar->pickupButtontext);
        make("Drop", bar->dropButton, bar->dropButtontext);
        make("Toggle", bar->toggleButton, bar->toggleButtontext);
        // canPickup is left at its default; the bar is expected to offer Use for this object, so
        // the default has to be false.
        verdictButton = world.CreateGameObject("Verdict")->AddComponent<InteractObject>();
        GameObject* tools = world.CreateGameObject("Tools");
        xray = tools->AddComponent<Xray>();
        xray->canPickup = true;
        termometer = world.CreateGameObject("Termometer")->AddComponent<Termometer>();
        termometer->canPickup = true;
        termometer->isUnlocked = true;
    }

    // Which of use, pickup, drop, toggle show, as "UPDT" with '-' for a hidden one.
    std::string Shown() const {
        std::string s;
        s += bar->useButton->gameObject()->ActiveSelf() ? 'U' : '-';
        s += bar->pickupButton->gameObject()->ActiveSelf() ? 'P' : '-';
        s += bar->dropButton->gameObject()->ActiveSelf() ? 'D' : '-';
        s += bar->toggleButton->gameObject()->ActiveSelf() ? 'T' : '-';
        return s;
    }
    static void Select(InteractObject* o) {
        GlobalEventManager::Get().GetEvent<OnInteractObjectSelectEvent>().Publish(o);
    }
    static void Picked(InteractObject* o) {
        GlobalEventManager::Get().GetEvent<OnItemPickupEvent>().Publish(o);
    }
    // The event's payload type has null as its only value: a drop does not say what was dropped.
    static void Dropped() { GlobalEventManager::Get().GetEvent<OnItemDropEvent>().Publish(nullptr); }
};

TEST_F(ActionBarTest, LabelsCarryTheKeyWhereAKeyboardIsAtHand) {
    struct Case {
        bool mobile;
        const char* use;
        const char* grab;
        const char* drop;
        const char* toggle;
    };
    for (const Case& c : {Case{false, "F - Use", "F - Grab", "F - Drop", "T - Toggle"},
                          Case{true, "Use", "Grab", "Drop", "Toggle"}}) {
        SCOPED_TRACE(c.mobile ? "phone" : "desktop");
        // The platform is set before the bar is created, and the bar fills its labels by the end
        // of its first frame. Each case therefore builds a bar of its own, with labels only and no
        // buttons.
        Application::SetMobilePlatform(c.mobile);
        GameObject* copy = world.CreateGameObject("Bar");
        auto* other = copy->AddComponent<InteractObjectsButtons>();
        other->useButtontext = world.CreateGameObject("U")->AddComponent<Text>();
        other->pickupButtontext = world.CreateGameObject("P")->AddComponent<Text>();
        other->dropButtontext = world.CreateGameObject("D")->AddComponent<Text>();
        other->toggleButtontext = world.CreateGameObject("T")->AddComponent<Text>();
        Frame();
        EXPECT_EQ(other->useButtontext->text, c.use);
        EXPECT_EQ(other->pickupButtontext->text, c.grab);
        EXPECT_EQ(other->dropButtontext->text, c.drop);
        EXPECT_EQ(other->toggleButtontext->text, c.toggle);
        // Destroyed at once, so this bar does not read events or keys alongside the one of the
        // next case.
        world.DestroyImmediate(copy);
    }
}

TEST_F(ActionBarTest, TheButtonsFollowTheAimAndTheHand) {
    Frame();
    ASSERT_EQ(Shown(), "----");
    // No frame runs between an event and its check from here on, so the bar has to update its
    // buttons inside Publish.
    Select(verdictButton);
    EXPECT_EQ(Shown(), "U---") << "a button is used in place";
    Select(termometer);
    EXPECT_EQ(Shown(), "-P--") << "a tool is picked up";
    Picked(termometer);
    EXPECT_EQ(Shown(), "--D-");
    Dropped();
    // After a drop nothing is offered, not even picking the same tool up again, until the next
    // selection event arrives.
    EXPECT_EQ(Shown(), "----");
    Select(xray);
    Picked(xray);
    EXPECT_EQ(Shown(), "--D-") << "no toggle before ultraviolet is unlocked";
    Dropped();
    // The second round repeats the first except for this call, so the extra T can only come from
    // the unlocking. The thermometer is unlocked too, yet showed no toggle when held.
    xray->UnlockUltraviolet();
    Select(xray);
    Picked(xray);
    EXPECT_EQ(Shown(), "--DT");
    // The selection events leave the toggle as it is; the drop hides everything.
    Select(nullptr);
    EXPECT_EQ(Shown(), "---T");
    Dropped();
    EXPECT_EQ(Shown(), "----");
}

TEST_F(ActionBarTest, EachButtonPublishesItsEvent) {
    Frame();
    // The setup hid the buttons, so each is activated before it is pressed. The order of this list
    // is the order expected in clicks.
    for (auto* b : {&bar->useButton, &bar->pickupButton, &bar->dropButton, &bar->toggleButton}) {
        (*b)->gameObject()->SetActive(true);
        (*b)->Press();
    }
    EXPECT_EQ(clicks.seen, (std::vector<ButtonEventType>{ButtonEventType::Use, ButtonEventType::Pickup,
                                                         ButtonEventType::Drop, ButtonEventType::Toggle}));
}

TEST_F(ActionBarTest, FPressesTheFirstVisibleOfUsePickupDropAndTTheToggle) {
    Frame();
    struct Case {
        bool use, pickup, drop;
        std::vector<ButtonEventType> expected;
    };
    const std::vector<Case> cases = {
        {true, true, true, {ButtonEventType::Use}},
        {false, true, true, {ButtonEventType::Pickup}},
        {false, false, true, {ButtonEventType::Drop}},
        {false, false, false, {}},
    };
    // Visibility is forced by hand to cover the order of preference. With pickup and drop both
    // showing, F must send Pickup alone, and with none showing it must send nothing.
    for (const Case& c : cases) {
        clicks.seen.clear();
        bar->useButton->gameObject()->SetActive(c.use);
        bar->pickupButton->gameObject()->SetActive(c.pickup);
        bar->dropButton->gameObject()->SetActive(c.drop);
        Press(KeyCode::F);
        Frame();
        EXPECT_EQ(clicks.seen, c.expected) << c.use << c.pickup << c.drop;
        // Without a frame for the key to go up, the next F could not count as a new press.
        Frame(); // the release
    }

    clicks.seen.clear();
    Press(KeyCode::T);
    Frame();
    EXPECT_TRUE(clicks.seen.empty()) << "the toggle is hidden";
    Frame();
    bar->toggleButton->gameObject()->SetActive(true);
    bar->dropButton->gameObject()->SetActive(true);
    // T is pressed before F, yet Drop is expected first: the bar reads F before T, whichever was
    // pressed first.
    Press(KeyCode::T);
    Press(KeyCode::F);
    Frame();
    EXPECT_EQ(clicks.seen, (std::vector<ButtonEventType>{ButtonEventType::Drop, ButtonEventType::Toggle}))
        << "both keys in one frame";
}

TEST_F(ActionBarTest, PPausesTheGameAndTheKeysUntilPressedAgain) {
    Frame();
    // Both buttons are visible, so silence during the pause cannot be put down to hidden buttons.
    bar->useButton->gameObject()->SetActive(true);
    bar->toggleButton->gameObject()->SetActive(true);
    Press(KeyCode::P);
    Frame();
    EXPECT_EQ(Time::TimeScale(), 0.0f);

    Press(KeyCode::F);
    Press(KeyCode::T);
    // This frame also separates the two presses of P, so the second one counts as a new press.
    Frame();
    EXPECT_TRUE(clicks.seen.empty()) << "nothing else is read while paused";

    Press(KeyCode::P);
    Frame();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Press(KeyCode::F);
    Frame();
    // A single Use, although F and T were also pressed during the pause: those presses are lost,
    // not kept until the game resumes.
    EXPECT_EQ(clicks.seen, (std::vector<ButtonEventType>{ButtonEventType::Use}));

    // Any other time scale counts as running: P stops it.
    Time::SetTimeScale(0.5f);
    // Only a scale of exactly 0 counts as paused, so P takes 0.5 to 0 and not to 1.
    Press(KeyCode::P);
    Frame();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

} // namespace
