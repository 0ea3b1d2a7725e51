// Platform flags, the data folder, and pause/quit notifications reaching components and listeners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts them back after it.
class EnvScope {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set of a name records what was there, so a test that sets XDG_DATA_HOME
        // once per case still gets back the value from before its first call.
        if (!saved.count(name)) {
            // The old value is copied into a string because setenv and unsetenv may invalidate the
            // pointer getenv gave. nullopt stands for "was not set", which the destructor must
            // tell apart from "was set but empty".
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        // A null value removes the variable, while an empty string sets it to empty; the XDG cases
        // below need both.
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        for (const auto& [name, value] : saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

// Gives each test a root of its own under the temp folder, with the test's name in the path. env
// is a member, so the variables go back only after the destructor body has removed the folder.
struct DataFolder : ::testing::Test {
    fs::path root = fs::temp_directory_path() /
                    ("tollvane-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    EnvScope env;
    // Clears what an aborted run may have left. The root itself is not created here, so a test
    // that writes straight into it must make it first.
    DataFolder() { fs::remove_all(root); }
    ~DataFolder() override { fs::remove_all(root); }
};

TEST_F(DataFolder, TheOverrideWinsAndIsCreatedOnDemand) {
    // The default is pointed inside the root too, so the last check can show that the override
    // kept it from being created.
    env.Set("XDG_DATA_HOME", (root / "xdg").c_str());
    Application::SetDataDir(root / "custom" / "deeper");
    // Setting the override touches no disk; the folder appears when PersistentDataPath is asked
    // for it.
    EXPECT_FALSE(fs::exists(root / "custom"));
    fs::path p = Application::PersistentDataPath();
    EXPECT_EQ(p, root / "custom" / "deeper");
    EXPECT_TRUE(fs::is_directory(p));
    EXPECT_FALSE(fs::exists(root / "xdg"));
}

TEST_F(DataFolder, ARelativeOverrideIsFixedAgainstTheCurrentFolderWhenSet) {
    fs::create_directories(root / "here");
    fs::path before = fs::current_path();
    fs::current_path(root / "here");
    // Nothing creates "saves", so the ".." has to be resolved on the path text: here/saves/../data
    // becomes here/data.
    Application::SetDataDir("saves/../data");
    // Going back before the path is read is the point of the test: an override resolved only on
    // reading would end up under the old current folder.
    fs::current_path(before);
    EXPECT_EQ(Application::PersistentDataPath(), root / "here" / "data");
}

TEST_F(DataFolder, DefaultFolderFollowsTheXdgRules) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"XDG_DATA_HOME set", (root / "xdg").string(), root / "xdg" / "tollvane"},
        {"XDG_DATA_HOME unset", std::nullopt, root / "home" / ".local" / "share" / "tollvane"},
        {"XDG_DATA_HOME empty", std::string(), root / "home" / ".local" / "share" / "tollvane"},
        {"XDG_DATA_HOME relative (ignored)", std::string("rel/data"),
         root / "home" / ".local" / "share" / "tollvane"},
    };
    for (const Case& c : cases) {
        // Drops the static state of the case before, so the result depends on the environment set
        // next.
        StaticRegistry::ResetAll();
        env.Set("HOME", (root / "home").c_str());
        env.Set("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        EXPECT_EQ(Application::PersistentDataPath(), c.expected) << c.name;
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.name;
    }
}

TEST_F(DataFolder, ClearingTheOverrideGoesBackToTheDefault) {
    env.Set("XDG_DATA_HOME", (root / "xdg").c_str());
    Application::SetDataDir(root / "custom");
    EXPECT_EQ(Application::PersistentDataPath(), root / "custom");
    // An empty path means "no override", not the current folder.
    Application::SetDataDir({});
    EXPECT_EQ(Application::PersistentDataPath(), root / "xdg" / "tollvane");
}

TEST_F(DataFolder, AFolderThatCannotBeMadeIsLoggedByNameAndNothingIsDeleted) {
    // The root must exist before a file can be opened in it. The inner block below closes the
    // stream, so the text is on disk before the folder is asked for.
    fs::create_directories(root);
    { std::ofstream(root / "blocker") << "keep me"; }
    LogCapture log;
    Application::SetDataDir(root / "blocker");
    // The unusable path is still returned and nothing is thrown; the log is where the failure
    // shows.
    EXPECT_EQ(Application::PersistentDataPath(), root / "blocker");
    EXPECT_TRUE(log.Contains(LogLevel::Error, (root / "blocker").string()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not a folder"));
    std::ifstream in(root / "blocker");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep me");

    // Without this, the errors of the first half could satisfy the check below.
    log.Clear();
    // The parent is a regular file, so creating the folder has to fail, a different case from the
    // path itself being a file.
    Application::SetDataDir(root / "blocker" / "inside");
    Application::PersistentDataPath();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "cannot create the data folder '" + (root / "blocker" / "inside").string()));
}

TEST(PlatformFlags, DesktopUnlessTheRunBehavesAsThePhoneBuild) {
    EXPECT_FALSE(Application::IsMobilePlatform());
    Application::SetMobilePlatform(true);
    EXPECT_TRUE(Application::IsMobilePlatform());
    StaticRegistry::ResetAll();
    EXPECT_FALSE(Application::IsMobilePlatform());
}

// Quit only raises the request, which leaves time to finish the frame; IsQuitting turns true once
// NotifyQuit has run.
TEST(PlatformFlags, QuitIsARequestUntilTheNotificationGoesOut) {
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_FALSE(Application::IsQuitting());
    Application::NotifyQuit();
    EXPECT_TRUE(Application::IsQuitting());
    EXPECT_FALSE(Application::Version().empty());
}

// Records the application hooks it hears.
class Listener : public Component {
public:
    // Must be set before any notification, since the hooks use it unchecked. The fixture owns the
    // vector.
    std::vector<std::string>* trace = nullptr;

protected:
    void OnApplicationPause(bool paused) override {
        trace->push_back(paused ? "component pause" : "component resume");
    }
    void OnApplicationQuit() override { trace->push_back("component quit"); }
};

// Nothing here hands the world to Application, yet its components are expected to hear the
// notifications.
struct Notifications : ::testing::Test {
    World world;
    std::vector<std::string> trace;
    Notifications() {
        auto* l = world.CreateGameObject("listener")->AddComponent<Listener>();
        l->trace = &trace;
    }
};

// Four notifications, two of them changes, and two hearers give the four entries expected.
TEST_F(Notifications, PauseReachesComponentsThenListenersAndOnlyChangesAreDelivered) {
    Application::AddPauseListener(
        [&](bool paused) { trace.push_back(paused ? "module pause" : "module resume"); });
    Application::NotifyPause(false); // already running
    Application::NotifyPause(true);
    EXPECT_TRUE(Application::IsPaused());
    Application::NotifyPause(true);
    Application::NotifyPause(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"component pause", "module pause", "component resume",
                                               "module resume"}));
}

TEST_F(Notifications, QuitIsDeliveredOnceAndNothingAfterIt) {
    int quits = 0;
    Application::AddQuitListener([&] {
        ++quits;
        trace.push_back("module quit");
    });
    Application::NotifyQuit();
    Application::NotifyQuit();
    // After the quit even a real change of the pause state is no longer delivered.
    Application::NotifyPause(true);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"component quit", "module quit"}));
    // Quit was never called here: NotifyQuit alone also counts as a request.
    EXPECT_TRUE(Application::IsQuitRequested());
}

// The throwing listener is registered first, so "second" in the trace proves that the exception
// was caught around that one call and not around the whole round.
TEST_F(Notifications, AThrowingListenerIsLoggedAndTheRestStillRun) {
    LogCapture log;
    Application::AddQuitListener([] { throw std::runtime_error("disk full"); });
    Application::AddQuitListener([&] { trace.push_back("second"); });
    Application::NotifyQuit();
    EXPECT_EQ(trace, (std::vector<std::string>{"component quit", "second"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "disk full"));
}

TEST_F(Notifications, RemovedListenersAreNotCalledEvenWhenRemovedMidNotification) {
    // Captured by reference and filled in after the first listener is registered; it is read only
    // when that listener runs, by which time it holds the real id.
    Application::ListenerId second = 0;
    Application::AddPauseListener([&](bool) {
        trace.push_back("first");
        Application::RemoveListener(second);
    });
    second = Application::AddPauseListener([&](bool) { trace.push_back("second"); });
    Application::ListenerId gone = Application::AddQuitListener([&] { trace.push_back("gone"); });
    // The same call removes pause and quit listeners, so an id needs no kind beside it.
    Application::RemoveListener(gone);
    Application::NotifyPause(true);
    Application::NotifyQuit();
    EXPECT_EQ(trace, (std::vector<std::string>{"component pause", "first", "component quit"}));
}

TEST_F(Notifications, GoingToTheBackgroundLiftsHeldInput) {
    Input::Attach(world);
    InputDriver::KeyDown(KeyCode::W);
    InputDriver::TouchBegin(1, {5, 5});
    // Input sent through the driver shows up in Input after a step of the world.
    world.Step(0.1f);
    // If the key were not held here, the key-up below would prove nothing.
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    Application::NotifyPause(true);
    // The test sends no key-up or touch end, so the release seen after the next step can only come
    // from the pause.
    Application::NotifyPause(false);
    world.Step(0.1f);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(Notifications, ResetDropsListenersAndState) {
    int calls = 0;
    Application::AddQuitListener([&] { ++calls; });
    Application::NotifyPause(true);
    // After the reset the quit still goes out, but the listener added above is forgotten and calls
    // stays 0.
    StaticRegistry::ResetAll();
    EXPECT_FALSE(Application::IsPaused());
    Application::NotifyQuit();
    EXPECT_EQ(calls, 0);
}

} // namespace
