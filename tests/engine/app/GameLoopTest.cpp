// The main loop on the null backend: fixed steps, stopping, the one quit notification, scripted
// platform events; the backend registry and the screen it reports.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/BackendRegistry.h"
#include "engine/app/GameLoop.h"
#include "engine/app/NullBackend.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

using namespace engine;

namespace {

// Counts frames, remembers the deltas it saw, and notes the application hooks with their frame.
class Probe : public Component {
public:
    std::vector<float> deltas;
    std::vector<std::string> events;
    // Zero switches this off: the first step already counts as frame 1, so no frame matches it.
    long long quitAtFrame = 0; // asks to quit in this frame's Update

protected:
    // The delta is recorded before anything else, so the frame that asks to quit is still counted
    // in deltas. The request is made in the middle of a step and the loop acts on it once that
    // step is over.
    void Update() override {
        deltas.push_back(Time::DeltaTime());
        if (Input::GetKeyDown(KeyCode::F)) Note("F");
        if (quitAtFrame && Time::FrameCount() == quitAtFrame) Application::Quit();
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }

private:
    // The stamp is the number of the latest frame begun. An event heard during a pump therefore
    // carries the frame before it: a pause in pump 10, ahead of frame 11, reads "pause@10".
    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

// Members are initialised in the order they are declared, so world has to stay above probe, whose
// initialiser creates an object in it.
struct Loop : ::testing::Test {
    World world;
    NullBackend backend;
    Probe* probe = world.CreateGameObject("probe")->AddComponent<Probe>();
    // Opened here with default options so each test can script the backend and run at once. EXPECT
    // is used because an ASSERT returns from the function, which a constructor does not allow.
    Loop() {
        std::string error;
        EXPECT_TRUE(backend.Open({}, error)) << error;
    }
};

// With no window the loop picks the fixed clock: 120 frames of 1/60 s make the 2.0 s checked
// below. Quitting is heard in two ways, by the component hook and by the added listener, and each
// must fire once.
TEST_F(Loop, HeadlessRunStepsTheFrameLimitWithTheFixedDeltaAndQuitsOnce) {
    int quitListeners = 0;
    Application::AddQuitListener([&] { ++quitListeners; });
    GameLoop loop(world, backend, {.maxFrames = 120});
    EXPECT_FALSE(loop.Measured());
    EXPECT_EQ(loop.Run(), LoopStop::FrameLimit);
    EXPECT_EQ(loop.Frames(), 120);
    EXPECT_EQ(world.FrameCount(), 120);
    EXPECT_EQ(backend.Pumps(), 120);
    EXPECT_EQ(backend.Presents(), 120);
    ASSERT_EQ(probe->deltas.size(), 120u);
    for (float d : probe->deltas)
        EXPECT_FLOAT_EQ(d, 1.0f / 60.0f);
    EXPECT_NEAR(Time::TimeSinceStart(), 2.0, 1e-4);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"quit@120"}));
    EXPECT_EQ(quitListeners, 1);
    EXPECT_FALSE(loop.Tick()); // stopped for good
    EXPECT_EQ(world.FrameCount(), 120);
    // A new loop on the same world starts with its own frame budget, but whether quitting has been
    // announced is remembered outside the loop.
    GameLoop again(world, backend, {.maxFrames = 5});
    again.Run(); // the program quit already: no second notification
    EXPECT_EQ(quitListeners, 1);
}

TEST_F(Loop, AnObserverSeesEveryFrameAfterItsStep) {
    std::vector<long long> seen;
    GameLoopOptions options{.maxFrames = 3};
    // Called once the step is complete, so the first call already sees frame count 1. The lambda
    // captures by reference, so seen has to outlive the run.
    options.afterFrame = [&](const World& w, double stepSeconds) {
        EXPECT_EQ(&w, &world);
        EXPECT_GE(stepSeconds, 0.0);
        seen.push_back(w.FrameCount());
    };
    GameLoop loop(world, backend, options);
    loop.Run();
    EXPECT_EQ(seen, (std::vector<long long>{1, 2, 3}));
}

TEST_F(Loop, AQuitAskedForInAFrameStopsTheLoopAfterThatFrame) {
    probe->quitAtFrame = 10;
    // The limit of 1000 is only a backstop: if the quit were lost, the run would end with
    // FrameLimit and fail the check instead of hanging.
    GameLoop loop(world, backend, {.maxFrames = 1000});
    EXPECT_EQ(loop.Run(), LoopStop::Quit);
    EXPECT_EQ(loop.Frames(), 10);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"quit@10"}));
}

TEST_F(Loop, AWindowClosedDuringThePumpStopsBeforeTheFrameIsStepped) {
    // Pumps are numbered from 0, so pump 5 is the sixth and comes after five whole frames. The
    // close is noticed before frame 6 is stepped, which leaves Frames() at 5 and the quit stamped
    // 5.
    backend.CloseWindowAt(5);
    GameLoop loop(world, backend);
    EXPECT_EQ(loop.Run(), LoopStop::Quit);
    EXPECT_EQ(loop.Frames(), 5);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"quit@5"}));
}

TEST_F(Loop, APlatformThatKillsTheAppGetsItsQuitDeliveredOnlyOnce) {
    backend.TerminateAt(3);
    GameLoop loop(world, backend);
    EXPECT_EQ(loop.Run(), LoopStop::Quit);
    EXPECT_EQ(loop.Frames(), 3);
    // The whole list is compared, so a second "quit" from the loop's own stop, on top of the
    // platform's termination, would fail here.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"quit@3"}));
}

TEST_F(Loop, APredicateStopsTheLoop) {
    // Thirty steps of 1/60 s make 0.5 s. The small tolerance absorbs rounding in the summed time,
    // which could otherwise fall just short and cost a 31st frame.
    GameLoop loop(world, backend, {.stopWhen = [] { return Time::TimeSinceStart() >= 0.5 - 1e-6; }});
    EXPECT_EQ(loop.Run(), LoopStop::Predicate);
    EXPECT_EQ(loop.Frames(), 30);
    EXPECT_EQ(probe->events.back(), "quit@30");
}

TEST_F(Loop, ScriptedPlatformEventsArriveAtTheirPump) {
    backend.PauseAt(10, true);
    backend.PauseAt(20, false);
    backend.At(30, [] { InputDriver::KeyDown(KeyCode::F); });
    // Released at the very next pump, so the key is down for frame 31 alone.
    backend.At(31, [] { InputDriver::KeyUp(KeyCode::F); });
    GameLoop loop(world, backend, {.maxFrames = 40});
    loop.Run();
    // Pump n comes before frame n + 1; the pause is heard during the pump, the key in the frame.
    EXPECT_EQ(probe->events, (std::vector<std::string>{"pause@10", "resume@20", "F@31", "quit@40"}));
}

// A quit signal is a quit in any backend: the loop stops after the pump that saw it, with the one
// quit notification, so what quitting saves is saved.
struct LoopSignals : Loop, ::testing::WithParamInterface<int> {};

TEST_P(LoopSignals, AQuitSignalStopsTheLoopLikeAClosedWindow) {
    int quitListeners = 0;
    Application::AddQuitListener([&] { ++quitListeners; });
    // This has to come before the raise: the default action of these signals ends the process, and
    // the test run with it.
    Application::CatchQuitSignals();
    const int signal = GetParam();
    // std::raise returns only after the handler has run, so the request is already in place when
    // pump 7 ends. Seven frames are done by then and the eighth is not stepped.
    backend.At(7, [signal] { std::raise(signal); });
    GameLoop loop(world, backend, {.maxFrames = 1000});
    const LoopStop stop = loop.Run();
    // Signal handlers belong to the whole process, so they are given back as soon as the run is
    // over, before the results are checked.
    Application::ReleaseQuitSignals();
    EXPECT_EQ(stop, LoopStop::Quit);
    EXPECT_EQ(loop.Frames(), 7);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"quit@7"}));
    EXPECT_EQ(quitListeners, 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, LoopSignals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // The text becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores and needs each one to be
                             // unique.
                             return p.param == SIGTERM ? "SIGTERM" : p.param == SIGINT ? "SIGINT" : "SIGHUP";
                         });

TEST_F(Loop, FixedDeltaIsConfigurable) {
    GameLoop loop(world, backend, {.fixedDelta = 0.25f, .maxFrames = 4});
    loop.Run();
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-6);
}

// A backend with a window and a clock the test sets.
class WindowedFake final : public Backend {
public:
    std::vector<double> times;
    size_t next = 0;
    double now = 0;
    const char* Name() const override { return "fake"; }
    bool Open(const BackendOptions&, std::string&) override { return true; }
    // Each pump takes the next scripted reading. When the list is used up the clock stands still
    // at the last one, so a longer run sees zero deltas and not a jump back.
    void PumpEvents() override { now = next < times.size() ? times[next++] : now; }
    double Now() const override { return now; }
    bool HasWindow() const override { return true; }
};

TEST_F(Loop, AWindowRunsOnMeasuredTimeClampedByTheWorld) {
    WindowedFake fake;
    // One reading per frame, taken in the pump before it; a delta is the difference from the
    // reading before. The differences are 0.02, 0.03, 0 and 1.95, the equal pair showing that a
    // clock that has not moved still gives a frame.
    fake.times = {10.0, 10.02, 10.05, 10.05, 12.0};
    GameLoop loop(world, fake, {.maxFrames = 5});
    EXPECT_TRUE(loop.Measured());
    loop.Run();
    ASSERT_EQ(probe->deltas.size(), 5u);
    EXPECT_FLOAT_EQ(probe->deltas[0], 1.0f / 60.0f); // nothing to measure the first frame against
    EXPECT_NEAR(probe->deltas[1], 0.02f, 1e-5f);
    EXPECT_NEAR(probe->deltas[2], 0.03f, 1e-5f);
    EXPECT_NEAR(probe->deltas[3], 0.0f, 1e-5f);
    EXPECT_NEAR(probe->deltas[4], Time::MAXIMUM_DELTA_TIME, 1e-5f); // a 2-second stall
    // The first frame adds its assumed 1/60 s, the other four the full 12.0 - 10.0 = 2 s of the
    // clock, stall included.
    EXPECT_NEAR(Time::UnscaledTime(), 1.0 / 60.0 + 2.0, 1e-4);      // unscaled time is not clamped
}

// Left unset, the clock follows HasWindow(). Here each option contradicts its backend, fixed time
// with a window and measured time without one, and the option wins. Building the loop is enough to
// settle it; nothing is run.
TEST_F(Loop, TheClockCanBeForcedEitherWay) {
    WindowedFake fake;
    EXPECT_FALSE(GameLoop(world, fake, {.clock = LoopClock::Fixed}).Measured());
    EXPECT_TRUE(GameLoop(world, backend, {.clock = LoopClock::Measured}).Measured());
}

TEST_F(Loop, TheLoopFeedsInputToItsWorldAndLetsGoWhenItStops) {
    backend.At(0, [] { InputDriver::KeyDown(KeyCode::F); });
    GameLoop loop(world, backend, {.maxFrames = 2});
    // Building the loop attaches the input, before the first frame is run.
    EXPECT_EQ(Input::AttachedWorld(), &world);
    loop.Run();
    // Detaching does not clear the keys: F went down in pump 0 and was never released, so it still
    // reads as held after the run.
    EXPECT_TRUE(Input::GetKey(KeyCode::F));
    EXPECT_FALSE(Input::IsAttached());
}

TEST_F(Loop, TheNullBackendTakesInTheCursorStateTheGameAskedFor) {
    Input::SetCursorLockState(CursorLockMode::Locked);
    Input::SetCursorVisible(false);
    // A request only changes what Input holds. The backend reads it at its next pump, so until
    // then it still has the cursor free.
    EXPECT_EQ(backend.AppliedCursorLock(), CursorLockMode::None);
    backend.PumpEvents();
    EXPECT_EQ(backend.AppliedCursorLock(), CursorLockMode::Locked);
    EXPECT_FALSE(backend.AppliedCursorVisible());
}

TEST(NullBackendClock, AdvancesOneTickPerPump) {
    NullBackend backend;
    backend.SetTick(0.5);
    EXPECT_EQ(backend.Now(), 0.0);
    backend.PumpEvents();
    backend.PumpEvents();
    // The clock starts at 0 and moves only with pumps: two pumps of 0.5 s give 1.0, however long
    // the test really takes.
    EXPECT_DOUBLE_EQ(backend.Now(), 1.0);
}

TEST(NullBackendScreen, ReportsTheScreenFromItsOptionsAndScriptedTurns) {
    // Read before a backend is opened here, so these are the values Screen has without one. Its
    // state is static and shared by all tests in the process.
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1280, 720));

    NullBackend backend;
    std::string error;
    BackendOptions phone;
    phone.width = 1000;
    phone.height = 2000;
    phone.orientation = ScreenOrientation::Portrait;
    phone.safeArea = Rect(0, 0, 1000, 1900);
    phone.dpi = 400;
    ASSERT_TRUE(backend.Open(phone, error)) << error;
    EXPECT_EQ(Screen::Width(), 1000);
    EXPECT_EQ(Screen::Height(), 2000);
    EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1000, 1900));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_FLOAT_EQ(Screen::Dpi(), 400);

    // Scripted for pump 1, the second one, so the first pump below must leave the old size. The
    // safe area keeps 100 pixels clear at both ends: 100 + 1800 + 100 = 2000. No dpi is passed, so
    // the 400 from opening stays.
    backend.ScreenAt(1, 2000, 1000, Rect(100, 0, 1800, 1000), ScreenOrientation::LandscapeRight);
    backend.PumpEvents();
    EXPECT_EQ(Screen::Width(), 1000); // not yet
    backend.PumpEvents();
    EXPECT_EQ(Screen::Width(), 2000);
    EXPECT_EQ(Screen::SafeArea(), Rect(100, 0, 1800, 1000));
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
    EXPECT_FLOAT_EQ(Screen::Dpi(), 400);
}

TEST(NullBackendScreen, RefusesOptionsThatAreNotAScreen) {
    NullBackend backend;
    std::string error;
    BackendOptions bad;
    // The height keeps its default of 720, which is why the message is expected to name 0x720.
    bad.width = 0;
    EXPECT_FALSE(backend.Open(bad, error));
    EXPECT_NE(error.find("0x720"), std::string::npos) << error;
    BackendOptions autoRotating;
    autoRotating.orientation = ScreenOrientation::AutoRotation;
    EXPECT_FALSE(backend.Open(autoRotating, error));
    EXPECT_NE(error.find("auto-rotation"), std::string::npos) << error;
    EXPECT_FALSE(backend.IsOpen());
}

TEST(ScreenMetrics, SafeAreaIsClippedToTheScreenAndNonsenseIsRefused) {
    struct Case {
        Rect given, expected;
    };
    // An area is cut to the part that lies on the screen. In the third case x runs from -10 to 890
    // and becomes 0 to 800, and y runs from 20 to 720 and becomes 20 to 600, a height of 580. When
    // nothing is left, or the given area is empty, the whole screen is used.
    const std::vector<Case> cases = {
        {Rect(), Rect(0, 0, 800, 600)},
        {Rect(0, 0, 800, 600), Rect(0, 0, 800, 600)},
        {Rect(-10, 20, 900, 700), Rect(0, 20, 800, 580)},
        {Rect(900, 0, 100, 100), Rect(0, 0, 800, 600)}, // wholly off screen: the whole screen
        {Rect(10, 10, 0, 50), Rect(0, 0, 800, 600)},
    };
    for (const Case& c : cases) {
        Screen::SetMetrics(800, 600, c.given, ScreenOrientation::LandscapeLeft, 96);
        EXPECT_EQ(Screen::SafeArea(), c.expected) << c.given.ToString();
    }
    LogCapture log;
    // A zero width and a zero dpi are each refused with one error and change nothing, so the
    // landscape orientation set by the cases above survives both calls.
    Screen::SetMetrics(0, 600, Rect(), ScreenOrientation::Portrait, 96);
    Screen::SetMetrics(800, 600, Rect(), ScreenOrientation::Portrait, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    // This call is only partly taken: the new size is applied while the orientation stays as it
    // was.
    Screen::SetMetrics(600, 800, Rect(), ScreenOrientation::AutoRotation, 96);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft); // a setting, not an orientation
    EXPECT_EQ(Screen::Width(), 600);
}

TEST(ScreenMetrics, OrientationNamesParseBack) {
    for (auto o : {ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown,
                   ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight,
                   ScreenOrientation::AutoRotation}) {
        ScreenOrientation parsed = ScreenOrientation::Portrait;
        ASSERT_TRUE(ParseScreenOrientation(ScreenOrientationName(o), parsed));
        EXPECT_EQ(parsed, o);
    }
    ScreenOrientation o;
    // Parsing is exact about spelling. Portrait's own name parsed in the loop above, so the
    // capitalised form is not that name.
    EXPECT_FALSE(ParseScreenOrientation("Portrait", o));
    EXPECT_EQ(Screen::RequestedOrientation(), ScreenOrientation::AutoRotation);
}

TEST(Backends, TheNullBackendIsAlwaysRegisteredAndUnknownNamesAreNamed) {
    std::string error;
    auto null = BackendRegistry::Create("null", error);
    ASSERT_TRUE(null);
    EXPECT_STREQ(null->Name(), "null");
    EXPECT_FALSE(null->HasWindow());
    EXPECT_FALSE(BackendRegistry::Create("vulkan", error));
    // Finding the text at position 0 means the message starts with it; what follows is left open,
    // so further backends may be listed after null.
    EXPECT_EQ(error.rfind("unknown backend 'vulkan'; available: null", 0), 0u) << error;
    // One line per backend: its name, then its description (columns padded to the longest name).
    std::string described = BackendRegistry::Describe();
    size_t at = described.find("  null ");
    ASSERT_NE(at, std::string::npos) << described;
    // Cuts out null's own row, so "no window" in another backend's description cannot satisfy the
    // check. On a last row without a newline the length is simply too large and substr stops at
    // the end.
    std::string line = described.substr(at, described.find('\n', at) - at);
    EXPECT_NE(line.find("no window"), std::string::npos) << line;
}

TEST(Backends, RegisteredBackendsAreFoundUntilTheReset) {
    BackendRegistry::Register("fake", "scripted for a test", [] { return std::make_unique<NullBackend>(); });
    EXPECT_TRUE(BackendRegistry::Has("fake"));
    EXPECT_EQ(BackendRegistry::Names().front(), "null");
    EXPECT_EQ(BackendRegistry::Names().back(), "fake");
    // The reset drops what was registered at run time, yet null is there again afterwards without
    // being registered by hand.
    StaticRegistry::ResetAll();
    EXPECT_FALSE(BackendRegistry::Has("fake"));
    EXPECT_TRUE(BackendRegistry::Has("null"));
}

} // namespace
