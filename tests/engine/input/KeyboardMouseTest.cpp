// Keys, mouse buttons, pointer, wheel and the named axes, read frame by frame through a World.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

using namespace engine;

namespace {

// Checks how queued events turn into what a frame reads. A test queues events through InputDriver,
// steps the world with Frame, which applies them, and then reads Input. When one key or button
// changes more than once between two steps, the later changes wait for later frames, so that no
// tap is lost. Input is static state rather than part of the fixture, so the tests that loop over
// timelines or axis cases reset it and attach the world again before each one.
struct InputFrames : ::testing::Test {
    World world;
    InputFrames() { Input::Attach(world); }
    void Frame(float dt = 1.0f / 60.0f) { world.Step(dt); }
};

// What a key (or button) reads in one frame: held, down, up, as "hd-" style flags.
std::string Flags(bool held, bool down, bool up) {
    return std::string(held ? "h" : "-") + (down ? "d" : "-") + (up ? "u" : "-");
}

struct Timeline {
    const char* name;
    // Per frame: the events queued before it ('d' press, 'u' release), then what the frame reads.
    std::vector<std::pair<std::string, std::string>> frames;
};

// One change of the key is applied per frame and the rest stay queued. "dudu" therefore takes four
// frames: down, up, down, up. In the "ud" row the release shows in the second frame and the new
// press in the third.
const std::vector<Timeline> TIMELINES = {
    {"held over frames", {{"d", "hd-"}, {"", "h--"}, {"", "h--"}, {"u", "--u"}, {"", "---"}}},
    {"press and release between two frames", {{"du", "hd-"}, {"", "--u"}, {"", "---"}}},
    {"two taps between two frames", {{"dudu", "hd-"}, {"", "--u"}, {"", "hd-"}, {"", "--u"}, {"", "---"}}},
    {"release and press again between frames", {{"d", "hd-"}, {"ud", "--u"}, {"", "hd-"}, {"", "h--"}}},
    {"repeats from the platform are ignored", {{"ddd", "hd-"}, {"d", "h--"}, {"u", "--u"}}},
    {"a release without a press is ignored", {{"u", "---"}, {"", "---"}}},
};

TEST_F(InputFrames, KeyReadsDownAndUpForExactlyOneFrameEachWithoutLosingTaps) {
    for (const Timeline& t : TIMELINES) {
        // The reset also drops the attached world, hence the Attach after it. Without the reset a
        // key left held, as at the end of the "release and press again" timeline, would still be
        // down when the next one starts.
        StaticRegistry::ResetAll();
        Input::Attach(world);
        for (size_t f = 0; f < t.frames.size(); ++f) {
            for (char e : t.frames[f].first)
                e == 'd' ? InputDriver::KeyDown(KeyCode::F) : InputDriver::KeyUp(KeyCode::F);
            Frame();
            EXPECT_EQ(
                Flags(Input::GetKey(KeyCode::F), Input::GetKeyDown(KeyCode::F), Input::GetKeyUp(KeyCode::F)),
                t.frames[f].second)
                << t.name << ", frame " << f;
        }
    }
}

// While a platform screen has the keyboard, a held key is let go, presses and text are dropped,
// and the mouse still works; afterwards keys read as before.
TEST_F(InputFrames, ACapturedKeyboardLetsGoAndDropsPressesButNotTheMouse) {
    InputDriver::KeyDown(KeyCode::W);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::W));
    // Capturing the keyboard releases W by itself: no KeyUp is queued before the frame that reads
    // "--u".
    InputDriver::SetKeyboardCaptured(true);
    InputDriver::KeyDown(KeyCode::F);
    InputDriver::Text("f");
    InputDriver::MouseButton(0, true);
    Frame();
    EXPECT_EQ(Flags(Input::GetKey(KeyCode::W), Input::GetKeyDown(KeyCode::W), Input::GetKeyUp(KeyCode::W)), "--u");
    EXPECT_FALSE(Input::GetKey(KeyCode::F));
    EXPECT_TRUE(Input::InputString().empty());
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    InputDriver::KeyUp(KeyCode::W); // the platform's release of the key let go above
    InputDriver::SetKeyboardCaptured(false);
    // F was pressed during the capture and never released. Had that press been remembered, this
    // one would count as a repeat and GetKeyDown would stay false.
    InputDriver::KeyDown(KeyCode::F);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

// Buttons run through the same timelines as keys, repeats and stray releases included, so a change
// to the queueing rule has to hold for both.
TEST_F(InputFrames, MouseButtonFollowsTheSameFrameRules) {
    for (const Timeline& t : TIMELINES) {
        StaticRegistry::ResetAll();
        Input::Attach(world);
        for (size_t f = 0; f < t.frames.size(); ++f) {
            for (char e : t.frames[f].first)
                InputDriver::MouseButton(1, e == 'd');
            Frame();
            EXPECT_EQ(
                Flags(Input::GetMouseButton(1), Input::GetMouseButtonDown(1), Input::GetMouseButtonUp(1)),
                t.frames[f].second)
                << t.name << ", frame " << f;
        }
    }
}

// The wait for the next frame is per key: A's release and B's press show together with LeftShift's
// press, and LeftShift's second change alone is put off.
TEST_F(InputFrames, DifferentKeysChangeInTheSameFrame) {
    InputDriver::KeyDown(KeyCode::A);
    Frame();
    InputDriver::KeyUp(KeyCode::A);
    InputDriver::KeyDown(KeyCode::B);
    InputDriver::KeyDown(KeyCode::LeftShift);
    InputDriver::KeyUp(KeyCode::LeftShift);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift)); // its release waits for the next frame
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftShift));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
}

TEST_F(InputFrames, OutOfRangeKeysAndButtonsReadFalseAndAreIgnored) {
    InputDriver::KeyDown(KeyCode::None);
    // KEY_CODE_COUNT is one past the last key. Bad keys and buttons are turned away before they
    // reach the queue, which is why nothing is pending, and reading them gives false.
    InputDriver::KeyDown(static_cast<KeyCode>(KEY_CODE_COUNT));
    InputDriver::MouseButton(-1, true);
    InputDriver::MouseButton(Input::MOUSE_BUTTON_COUNT, true);
    EXPECT_EQ(InputDriver::PendingEventCount(), 0);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    EXPECT_FALSE(Input::GetMouseButton(Input::MOUSE_BUTTON_COUNT));
    EXPECT_FALSE(Input::AnyKey());
}

// Reads input in its own callbacks, as game code does.
class Reader : public Component {
public:
    // One entry per callback that saw a key go down, with the frame number, so both the order and
    // the frame can be compared.
    std::vector<std::string> seen;

protected:
    void Update() override {
        if (Input::GetKeyDown(KeyCode::P)) seen.push_back("update P@" + std::to_string(Time::FrameCount()));
        // Queues T once, in the middle of a frame. LateUpdate of that same frame must not see it,
        // or the list would hold "late T@2".
        if (queueFromUpdate) {
            InputDriver::KeyDown(KeyCode::T);
            queueFromUpdate = false;
        }
    }
    void LateUpdate() override {
        if (Input::GetKeyDown(KeyCode::P)) seen.push_back("late P@" + std::to_string(Time::FrameCount()));
        if (Input::GetKeyDown(KeyCode::T)) seen.push_back("late T@" + std::to_string(Time::FrameCount()));
    }

public:
    bool queueFromUpdate = false;
};

TEST_F(InputFrames, EventsShowAtTheInputPhaseOfTheNextFrameAndHoldForAllOfIt) {
    auto* reader = world.CreateGameObject("reader")->AddComponent<Reader>();
    Frame(); // the reader starts
    InputDriver::KeyDown(KeyCode::P);
    reader->queueFromUpdate = true;
    Frame(); // frame 2: P was queued before it; T is queued during it
    Frame(); // frame 3
    EXPECT_EQ(reader->seen, (std::vector<std::string>{"update P@2", "late P@2", "late T@3"}));
}

TEST_F(InputFrames, AnyKeyDownCountsKeysAndMouseButtonsOnlyInTheirFirstFrame) {
    Frame();
    EXPECT_FALSE(Input::AnyKeyDown());
    InputDriver::KeyDown(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::AnyKeyDown());
    Frame();
    EXPECT_FALSE(Input::AnyKeyDown());
    EXPECT_TRUE(Input::AnyKey());
    InputDriver::KeyUp(KeyCode::Space);
    // Space goes up in the same frame as the button goes down, so AnyKeyDown can be true here
    // through the button alone.
    InputDriver::MouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::AnyKeyDown());
}

TEST_F(InputFrames, MouseAxesAreThisFramesMovementTimesATenth) {
    InputDriver::MouseMoveTo({100, 100});
    // Sets the starting position, so that the movement measured next begins at (100, 100).
    Frame();
    InputDriver::MouseMoveTo({120, 110});
    InputDriver::MouseMoveTo({130, 80});
    // Both moves are applied in one frame and the last position counts: (130, 80) less (100, 100)
    // is (30, -20), and a tenth of that gives the axes 3 and -2.
    Frame();
    EXPECT_EQ(Input::MousePosition(), Vector2(130, 80));
    EXPECT_EQ(Input::MouseDelta(), Vector2(30, -20));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -2.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.0f);
    EXPECT_EQ(Input::MousePosition(), Vector2(130, 80));
}

TEST_F(InputFrames, RelativeMotionTurnsTheViewButALockedCursorStaysPut) {
    InputDriver::MouseMoveTo({640, 360});
    Frame();
    InputDriver::MouseMoveBy({5, 0});
    InputDriver::MouseMoveBy({5, 2});
    // The motions add up to (10, 2): the axes read 1.0 and 0.2, and the free pointer goes from
    // (640, 360) to (650, 362).
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.2f);
    EXPECT_EQ(Input::MousePosition(), Vector2(650, 362));

    Input::SetCursorLockState(CursorLockMode::Locked);
    // Under a lock the motion still feeds the axis, -40 times 0.1 being -4, while the position is
    // left alone.
    InputDriver::MouseMoveBy({-40, 0});
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), -4.0f);
    EXPECT_EQ(Input::MousePosition(), Vector2(650, 362));
}

TEST_F(InputFrames, AClickIsSeenWhereItHappenedEvenIfThePointerMovedOnBeforeTheFrame) {
    InputDriver::MouseMoveTo({10, 10});
    InputDriver::MouseButton(0, true);
    InputDriver::MouseMoveTo({300, 300});
    InputDriver::MouseButton(0, false);
    // The move queued after the press waits for the next frame together with the release. The
    // press is therefore read at (10, 10), and the second frame jumps to (300, 300) with a delta
    // of 290 each way.
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(10, 10));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(300, 300));
    EXPECT_EQ(Input::MouseDelta(), Vector2(290, 290));
}

TEST_F(InputFrames, ScrollWheelAxisIsTheFramesWheelMovementTimesATenth) {
    InputDriver::Scroll(2);
    InputDriver::Scroll(1);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 3));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.0f);
    // The vertical amount comes first and the horizontal second, the reverse of the order in
    // MouseScrollDelta. The axis follows the vertical one: -1 times 0.1.
    InputDriver::Scroll(-1, 4);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), -0.1f);
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(4, -1));
}

// Opposite keys cancel to 0, and two keys for the same direction still give 1, not 2.
TEST_F(InputFrames, RawKeyAxesAreMinusOneZeroOrOne) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{KeyCode::D}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::ArrowRight}, 1, 0},
        {{KeyCode::ArrowLeft}, -1, 0},
        {{KeyCode::A, KeyCode::D}, 0, 0},
        {{KeyCode::D, KeyCode::ArrowRight}, 1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::S}, 0, -1},
        {{KeyCode::ArrowUp}, 0, 1},
        {{KeyCode::ArrowDown}, 0, -1},
        {{KeyCode::W, KeyCode::ArrowDown}, 0, 0},
        {{KeyCode::W, KeyCode::D}, 1, 1},
        {{KeyCode::S, KeyCode::ArrowLeft}, -1, -1},
    };
    for (const Case& c : cases) {
        // Lets go of the keys the case before left held, which would otherwise add to this one.
        StaticRegistry::ResetAll();
        Input::Attach(world);
        for (KeyCode k : c.held)
            InputDriver::KeyDown(k);
        Frame();
        std::string keys;
        for (KeyCode k : c.held)
            keys += std::string(KeyCodeName(k)) + " ";
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << keys;
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << keys;
    }
}

TEST_F(InputFrames, SmoothedKeyAxisRampsAtThreeUnitsASecondAndSnapsOnReversal) {
    auto run = [&](int frames) {
        std::vector<float> values;
        for (int i = 0; i < frames; ++i) {
            Frame(0.1f);
            values.push_back(Input::GetAxis("Horizontal"));
        }
        return values;
    };
    // The sums of 0.1 second steps are not exact in floats, so the values are compared within
    // 1e-5; a different length counts as a mismatch.
    auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i] - want[i]) > 1e-5f) return false;
        return true;
    };
    InputDriver::KeyDown(KeyCode::D);
    // Three units a second over 0.1 second is 0.3 a frame, and the fourth step stops at 1.0
    // instead of reaching 1.2. The way down is the same: 0.1 less 0.3 stops at 0.
    EXPECT_TRUE(near(run(5), {0.3f, 0.6f, 0.9f, 1.0f, 1.0f}));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    InputDriver::KeyUp(KeyCode::D);
    EXPECT_TRUE(near(run(5), {0.7f, 0.4f, 0.1f, 0.0f, 0.0f}));
    InputDriver::KeyDown(KeyCode::D);
    // Four frames bring the axis back to the full +1, so that the reversal starts from the far
    // end. Without the snap to 0 the next reading would be 0.7.
    run(4);
    InputDriver::KeyUp(KeyCode::D);
    InputDriver::KeyDown(KeyCode::A);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f); // from 0, not from +1
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputFrames, SmoothingRunsOnUnscaledTimeSoItWorksWhilePaused) {
    // Scaled time stands still from here on, yet the 0.1 second step must still move the axis by
    // 0.3.
    Time::SetTimeScale(0);
    InputDriver::KeyDown(KeyCode::W);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-5f);
}

TEST_F(InputFrames, UnknownAxisReadsZeroAndWarnsOncePerName) {
    LogCapture log;
    Frame();
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("horizontal"), 0.0f); // names are exact
    Frame();
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // Five reads, two warnings: one for 'Jump', shared by GetAxis and GetAxisRaw and not repeated
    // in the later frame, and one for 'horizontal'.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Jump'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'horizontal'"));
}

TEST_F(InputFrames, TypedTextIsTheFramesInputString) {
    InputDriver::Text("h");
    // One character in two UTF-8 bytes; it must come through whole, after the text queued before
    // it. The string starts empty again with the next frame.
    InputDriver::Text("\xc3\xa9");
    Frame();
    EXPECT_EQ(Input::InputString(), "h\xc3\xa9");
    Frame();
    EXPECT_EQ(Input::InputString(), "");
}

TEST_F(InputFrames, CursorStateIsWhatTheGameSetUntilThePlatformTakesTheLockAway) {
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::CursorVisible());
    Input::SetCursorLockState(CursorLockMode::Locked);
    Input::SetCursorVisible(false);
    Frame();
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());
    // Goes through the queue like other platform events, so it takes effect at the next step.
    // Losing the lock also makes the hidden cursor visible again.
    InputDriver::CursorLockLost();
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked); // not before the next frame
    Frame();
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::CursorVisible());
    // A mode set by the game, unlike a lost lock, can be read back at once, without a frame in
    // between.
    Input::SetCursorLockState(CursorLockMode::Confined);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Confined);
}

TEST_F(InputFrames, ReleaseAllLiftsHeldAndQueuedPresses) {
    InputDriver::KeyDown(KeyCode::W);
    InputDriver::MouseButton(0, true);
    Frame();
    InputDriver::KeyDown(KeyCode::D); // queued, not yet seen
    // The releases go in behind what is already queued, so D is not cancelled: it reads as pressed
    // in the next frame and as released in the one after, while W and the button come up straight
    // away.
    InputDriver::ReleaseAll();
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputFrames, AttachingTwiceToOneWorldStillUpdatesOncePerFrame) {
    // The fixture has attached this world already. If input were updated twice in one step, the
    // second pass would end the press's first frame and GetKeyDown would read false.
    Input::Attach(world);
    InputDriver::KeyDown(KeyCode::F);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
}

TEST_F(InputFrames, OnlyTheAttachedWorldUpdatesInput) {
    {
        World other;
        // Attaching another world takes input away from the first, so stepping the first leaves F
        // in the queue until `other` steps.
        Input::Attach(other);
        InputDriver::KeyDown(KeyCode::F);
        Frame(); // the first world no longer feeds input
        EXPECT_FALSE(Input::GetKey(KeyCode::F));
        other.Step(0.1f);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::F));
        // Detached before `other` goes out of scope. The state is frozen, not cleared, so F goes
        // on reading as just pressed.
        Input::Detach();
        other.Step(0.1f);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::F)); // nothing updates it now
    }
    Input::Attach(world);
    // The held key has survived the change of worlds. This first update ends its "down" frame and
    // leaves it held.
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::F));
    EXPECT_TRUE(Input::GetKey(KeyCode::F));
}

TEST_F(InputFrames, ResetForgetsStateQueueAndWorld) {
    InputDriver::KeyDown(KeyCode::F);
    Frame();
    InputDriver::KeyDown(KeyCode::G);
    Input::SetCursorLockState(CursorLockMode::Locked);
    StaticRegistry::ResetAll();
    EXPECT_FALSE(Input::GetKey(KeyCode::F));
    EXPECT_EQ(InputDriver::PendingEventCount(), 0);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None);
    EXPECT_FALSE(Input::IsAttached());
    // If F were still taken as held, this press would be dropped as a repeat and nothing would be
    // pending.
    InputDriver::KeyDown(KeyCode::F); // the driver forgot F was down
    EXPECT_EQ(InputDriver::PendingEventCount(), 1);
}

TEST(KeyCodeNames, EveryKeyHasAUniqueNameThatParsesBack) {
    // Starts at 1 to leave out None, whose name must not parse. If two keys shared a name, it
    // would parse to the same key for both, and the comparison would fail for one of them.
    for (int i = 1; i < KEY_CODE_COUNT; ++i) {
        auto key = static_cast<KeyCode>(i);
        KeyCode parsed = KeyCode::None;
        ASSERT_TRUE(ParseKeyCode(KeyCodeName(key), parsed)) << i;
        EXPECT_EQ(parsed, key) << KeyCodeName(key);
    }
    EXPECT_EQ(KeyCodeName(KeyCode::F), "F");
    EXPECT_EQ(KeyCodeName(KeyCode::Digit1), "Digit1");
    KeyCode k;
    // Names are matched by exact case: "F" is a key and "f" is not.
    EXPECT_FALSE(ParseKeyCode("f", k));
    EXPECT_FALSE(ParseKeyCode("None", k));
}

} // namespace
