// One window at a time: which window a key press goes to, what the game stands back from while a
// window is up, and windows that go with their owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "game/ui/WindowStack.h"

using namespace engine;
using UI::WindowStack;

namespace {

// A window that is a flag, with its own log of what the stack asked of it.
struct Flag : Component {
    // The stack reads this through isOpen whenever it asks, so a test can open a window by setting
    // the field, and nothing is logged.
    bool open = false;
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool opensByKey = true; // false: only the game opens it
    // Reads opensByKey and name at the time of the call, so both must be set before it. A window
    // without an open or close action gets an empty function there, which is how the stack is told
    // that the action is not offered.
    void Register(std::vector<KeyCode> keys, int layer = WindowStack::SCREEN, bool closable = true,
                  bool backCloses = true, bool whilePaused = false) {
        WindowStack::Window w;
        w.name = name;
        // The lambdas keep a pointer to this component. It is also passed as the owner, so the
        // entry leaves the stack together with it.
        w.isOpen = [this] { return open; };
        if (opensByKey)
            w.open = [this] {
                open = true;
                log->push_back("open " + name);
            };
        if (closable)
            w.close = [this] {
                open = false;
                log->push_back("close " + name);
            };
        w.keys = std::move(keys);
        w.layer = layer;
        w.backCloses = backCloses;
        w.whilePaused = whilePaused;
        WindowStack::Register(this, std::move(w));
    }
};

struct WindowStackTest : ::testing::Test {
    World world;
    // Shared by all windows of a test, so it also records the order of actions across different
    // windows.
    std::vector<std::string> log;

    void SetUp() override {
        Time::SetTimeScale(1);
        Input::Attach(world);
        world.CreateGameObject("WindowKeys")->AddComponent<UI::WindowKeys>();
    }
    // The mobile flag is static like the time scale, and the pointer test leaves it on.
    void TearDown() override {
        Time::SetTimeScale(1);
        Application::SetMobilePlatform(false);
    }
    Flag* Make(const std::string& name) {
        auto* f = world.CreateGameObject(name)->AddComponent<Flag>();
        f->name = name;
        f->log = &log;
        return f;
    }
    // The release gets a frame of its own, so two taps of one key count as two presses.
    void Tap(KeyCode key) {
        InputDriver::KeyDown(key);
        world.Step(0.02f);
        InputDriver::KeyUp(key);
        world.Step(0.02f);
    }
};

TEST_F(WindowStackTest, EachPressDoesOneThing) {
    Flag* help = Make("help");
    Flag* symptoms = Make("symptoms");
    Flag* shop = Make("shop");
    Flag* results = Make("results");
    Flag* pause = Make("pause");
    help->Register({KeyCode::H});
    symptoms->opensByKey = false;
    // Help and symptoms share H. The open one must take the press, and that same press must not go
    // on to open the other.
    symptoms->Register({KeyCode::H});
    symptoms->open = true; // opened by the game, closed by H
    shop->Register({KeyCode::U});
    results->opensByKey = false;
    // Has a close action but refuses the back gesture, so Escape and F must give different results
    // once it is open.
    results->Register({KeyCode::F}, WindowStack::SCREEN, true, false);
    pause->Register({KeyCode::P}, WindowStack::MENU, true, true, true);

    struct Step {
        KeyCode key;
        std::vector<std::string> after; // what the press did
    } steps[] = {
        {KeyCode::H, {"close symptoms"}}, // and help stays shut
        {KeyCode::H, {"open help"}},
        {KeyCode::U, {}},                 // another window is up: the shop waits
        {KeyCode::P, {"open pause"}},     // a menu opens over it
        {KeyCode::H, {}},                 // the top window does not answer to H
        {KeyCode::Escape, {"close pause"}},
        {KeyCode::Escape, {"close help"}},
        {KeyCode::U, {"open shop"}},
        {KeyCode::U, {"close shop"}},
        {KeyCode::F, {}},                 // no window answers to F while none is up
    };
    // The windows keep their state from row to row, so the order of the table matters. Help,
    // opened in the second row, is what blocks the shop and what the second Escape closes.
    // Clearing the log leaves only what the current press did.
    for (const Step& s : steps) {
        log.clear();
        Tap(s.key);
        EXPECT_EQ(log, s.after) << KeyCodeName(s.key);
    }
    results->open = true;
    log.clear();
    Tap(KeyCode::Escape);
    EXPECT_EQ(log, std::vector<std::string>{}) << "the back gesture does not skip the results";
    Tap(KeyCode::F);
    EXPECT_EQ(log, std::vector<std::string>{"close results"});
}

TEST_F(WindowStackTest, WhilePausedOnlyThePauseAnswers) {
    Flag* help = Make("help");
    Flag* pause = Make("pause");
    help->Register({KeyCode::H});
    // Escape is both one of its own keys and the back gesture, yet one press must log a single
    // close and not open the menu again.
    pause->Register({KeyCode::P, KeyCode::Escape}, WindowStack::MENU, true, true, true);
    Tap(KeyCode::P);
    Time::SetTimeScale(0); // the pause menu stops time
    Tap(KeyCode::H);
    EXPECT_FALSE(help->open);
    // Gets through at time scale 0 because the pause window was registered with whilePaused set,
    // while help was not.
    Tap(KeyCode::Escape);
    EXPECT_FALSE(pause->open);
    EXPECT_EQ(log, (std::vector<std::string>{"open pause", "close pause"}));
}

TEST_F(WindowStackTest, AWindowWithoutCloseMustBeAnsweredAndAGoneOwnerTakesItsWindow) {
    Flag* consent = Make("consent");
    consent->opensByKey = false;
    // No keys, no open and no close: no press can dismiss it, and its layer keeps other windows
    // from opening.
    consent->Register({}, WindowStack::SERVICE, false);
    Flag* help = Make("help");
    help->Register({KeyCode::H});
    consent->open = true;
    Tap(KeyCode::Escape);
    Tap(KeyCode::H);
    EXPECT_TRUE(consent->open);
    EXPECT_FALSE(help->open) << "nothing opens under a platform dialog";
    EXPECT_TRUE(WindowStack::AnyOpen());
    // Destroying the owner is the only way this window goes. The one entry left is help, which
    // answers H again straight away.
    world.DestroyImmediate(consent->gameObject());
    EXPECT_FALSE(WindowStack::AnyOpen());
    EXPECT_EQ(WindowStack::All().size(), 1u);
    Tap(KeyCode::H);
    EXPECT_TRUE(help->open);
}

TEST_F(WindowStackTest, APassingScreenHidesTheGamesControlsButLeavesThePlayerFree) {
    Flag* title = Make("title");
    bool up = true;
    // Registered directly because Flag::Register has no holdsPlayer argument; the Flag serves only
    // as owner. The window follows the local variable, so clearing it closes the window without a
    // call to the stack.
    WindowStack::Register(title, {.name = "title", .isOpen = [&] { return up; }, .holdsPlayer = false});
    EXPECT_TRUE(WindowStack::AnyOpen());
    EXPECT_FALSE(WindowStack::HoldsPlayer());
    Flag* help = Make("help");
    help->Register({KeyCode::H});
    up = false;
    Tap(KeyCode::H);
    EXPECT_TRUE(WindowStack::HoldsPlayer());
}

TEST_F(WindowStackTest, ThePointerIsFreeWhileAWindowIsUpOnAComputer) {
    Flag* help = Make("help");
    help->Register({KeyCode::H});
    Input::SetCursorLockState(CursorLockMode::Locked);
    // Opening frees the pointer and the second tap closes help again, which must bring back the
    // lock that was in force before.
    Tap(KeyCode::H);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::CursorVisible());
    Tap(KeyCode::H);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());

    Application::SetMobilePlatform(true);
    // Starts from a free pointer, so a close that locked it regardless of platform would fail the
    // last check.
    Input::SetCursorLockState(CursorLockMode::None);
    Tap(KeyCode::H);
    Tap(KeyCode::H);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None) << "a phone has no pointer to hold";
}

} // namespace
