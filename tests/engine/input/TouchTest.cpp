// Touch phases over frames: began, moved or stationary, ended or canceled, then gone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

using namespace engine;

namespace {

// These tests queue raw finger events through InputDriver, advance the world one step, and then
// read what Input shows for that frame. Events become visible only after a step, so every check
// follows a Frame call, except where a test looks at the queue or at an empty touch list. Input
// and InputDriver are used through static calls, so the fixture attaches Input to its own world
// first. Most checks compare one string built from finger ids and phase names, which covers count,
// order and phase together.
const char* PhaseName(TouchPhase p) {
    switch (p) {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    // Reached only if the value matches no listed phase, so a failed comparison still prints
    // something readable.
    return "?";
}

struct Touches : ::testing::Test {
    World world;
    Touches() { Input::Attach(world); }
    void Frame(float dt = 0.1f) { world.Step(dt); }
    // "id:Phase" for every touch this frame, in order.
    static std::string Seen() {
        std::string s;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            // The separator goes in only once something is there, so two touches read "5:Began
            // 2:Began" and no touches give an empty string.
            s += (s.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + PhaseName(t.phase);
        }
        return s;
    }
};

TEST_F(Touches, PhasesAdvanceOncePerFrameAndAnEndedTouchIsGoneTheFrameAfter) {
    InputDriver::TouchBegin(7, {100, 200});
    Frame();
    EXPECT_EQ(Seen(), "7:Began");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    Frame();
    EXPECT_EQ(Seen(), "7:Stationary");
    InputDriver::TouchMove(7, {110, 190});
    Frame();
    EXPECT_EQ(Seen(), "7:Moved");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 190));
    Frame();
    EXPECT_EQ(Seen(), "7:Stationary");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    InputDriver::TouchEnd(7);
    Frame();
    EXPECT_EQ(Seen(), "7:Ended");
    // TouchEnd carries no position, so the ended touch keeps the last one it was moved to.
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 190));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(Touches, ChangesBetweenTwoFramesSpreadOverFramesSoNoneIsLost) {
    struct Case {
        const char* name;
        std::vector<const char*> events; // b begin, m move (+5,+5 each), e end, c cancel
        std::vector<const char*> frames;
    };
    const std::vector<Case> cases = {
        {"a tap between two frames", {"b", "e"}, {"1:Began", "1:Ended", ""}},
        {"begin then move", {"b", "m"}, {"1:Began", "1:Moved", "1:Stationary"}},
        {"begin, move, end", {"b", "m", "e"}, {"1:Began", "1:Moved", "1:Ended", ""}},
        {"begin then cancel", {"b", "c"}, {"1:Began", "1:Canceled", ""}},
        {"two taps of one finger", {"b", "e", "b", "e"}, {"1:Began", "1:Ended", "1:Began", "1:Ended", ""}},
    };
    for (const Case& c : cases) {
        // All cases share one fixture. "begin then move" leaves finger 1 down, and without the
        // reset the next case's begin would first show "1:Canceled". Input is attached again after
        // the reset.
        StaticRegistry::ResetAll();
        Input::Attach(world);
        Vector2 p{50, 50};
        for (const char* e : c.events) {
            std::string ev = e;
            if (ev == "b") InputDriver::TouchBegin(1, p);
            // The sum is stored before the call, so the first move sends (55, 55) and a later one
            // would go on from there.
            if (ev == "m") InputDriver::TouchMove(1, p += Vector2(5, 5));
            if (ev == "e") InputDriver::TouchEnd(1);
            if (ev == "c") InputDriver::TouchCancel(1);
        }
        // No events arrive during these frames; the queue alone feeds them, one phase of the
        // finger per frame. Two taps therefore need four frames, and a fifth shows nothing.
        for (size_t f = 0; f < c.frames.size(); ++f) {
            Frame();
            EXPECT_EQ(Seen(), c.frames[f]) << c.name << ", frame " << f;
        }
    }
}

TEST_F(Touches, MovesWithinOneFrameAddUpAndAMoveBeforeTheEndIsSeenFirst) {
    InputDriver::TouchBegin(3, {0, 0});
    Frame();
    InputDriver::TouchMove(3, {4, 0});
    InputDriver::TouchMove(3, {10, 6});
    InputDriver::TouchEnd(3);
    Frame();
    EXPECT_EQ(Seen(), "3:Moved");
    // Positions are absolute, so the delta runs from the last frame's (0, 0) to the final (10, 6);
    // adding the two positions would wrongly give (14, 6).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 6));
    Frame();
    EXPECT_EQ(Seen(), "3:Ended");
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
}

TEST_F(Touches, AMoveToTheSamePlaceLeavesTheTouchStationary) {
    InputDriver::TouchBegin(3, {20, 20});
    Frame();
    InputDriver::TouchMove(3, {20, 20});
    Frame();
    EXPECT_EQ(Seen(), "3:Stationary");
}

TEST_F(Touches, FingersKeepTheOrderTheyWentDownIn) {
    InputDriver::TouchBegin(5, {10, 10});
    InputDriver::TouchBegin(2, {20, 20});
    Frame();
    EXPECT_EQ(Seen(), "5:Began 2:Began");
    InputDriver::TouchEnd(5);
    InputDriver::TouchMove(2, {25, 20});
    InputDriver::TouchBegin(9, {30, 30});
    Frame();
    // Only events of the same finger wait for each other, so three fingers can change in one
    // frame. The ended touch holds its place until the next frame, when 2 moves up to the front.
    EXPECT_EQ(Seen(), "5:Ended 2:Moved 9:Began");
    Frame();
    EXPECT_EQ(Seen(), "2:Stationary 9:Stationary");
}

TEST_F(Touches, AnIdReusedWhileItsTouchIsLiveCancelsTheOldTouchFirst) {
    InputDriver::TouchBegin(1, {10, 10});
    Frame();
    InputDriver::TouchBegin(1, {300, 300});
    Frame();
    EXPECT_EQ(Seen(), "1:Canceled");
    Frame();
    EXPECT_EQ(Seen(), "1:Began");
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(300, 300));
}

TEST_F(Touches, FingersBeyondTheLimitAreIgnoredUntilOneLifts) {
    for (int id = 0; id < Input::MAX_TOUCHES + 2; ++id)
        InputDriver::TouchBegin(id, {float(id), 0});
    // This id was refused by the full list, so moving it must not bring it in.
    InputDriver::TouchMove(Input::MAX_TOUCHES, {99, 99});
    Frame();
    EXPECT_EQ(Input::TouchCount(), Input::MAX_TOUCHES);
    InputDriver::TouchEnd(0);
    InputDriver::TouchBegin(100, {5, 5});
    Frame();
    EXPECT_EQ(Input::TouchCount(), Input::MAX_TOUCHES); // 0 ended and still shown; 100 waits for its slot
    Frame();
    EXPECT_EQ(Input::TouchCount(), Input::MAX_TOUCHES);
    // Once 0 is gone, ids 1 to MAX_TOUCHES - 1 shift down one index and 100 takes the last. A
    // refused finger that had been kept waiting would show up here instead.
    EXPECT_EQ(Input::GetTouch(Input::MAX_TOUCHES - 1).fingerId, 100);
    EXPECT_EQ(Input::GetTouch(Input::MAX_TOUCHES - 1).phase, TouchPhase::Began);
}

TEST_F(Touches, QuickTapsAtOneSpotCountUp) {
    auto tap = [&](Vector2 at) {
        InputDriver::TouchBegin(1, at);
        Frame();
        // Read while the touch has just begun. Each tap takes two frames, 0.2 s, and the previous
        // tap's ended touch is dropped by the first of them, so index 0 is the new one.
        int count = Input::GetTouch(0).tapCount;
        InputDriver::TouchEnd(1);
        Frame();
        return count;
    };
    EXPECT_EQ(tap({100, 100}), 1);
    EXPECT_EQ(tap({105, 98}), 2);
    EXPECT_EQ(tap({100, 100}), 3);
    EXPECT_EQ(tap({400, 100}), 1); // elsewhere
    // The next tap lands on the same spot as the last, so only the elapsed time can put the count
    // back to 1.
    for (int i = 0; i < 6; ++i)
        Frame(); // 0.6 s later
    EXPECT_EQ(tap({400, 100}), 1);
}

TEST_F(Touches, DeltaTimeIsTheTimeSinceTheTouchLastChanged) {
    InputDriver::TouchBegin(1, {0, 0});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).deltaTime, 0.0f);
    Frame();
    Frame();
    InputDriver::TouchMove(1, {3, 0});
    Frame();
    // Two stationary frames plus the one with the move make 3 x 0.1 s since the touch began; the
    // stationary ones do not restart the measure.
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0.3f, 1e-5f);
    InputDriver::TouchEnd(1);
    Frame();
    EXPECT_NEAR(Input::GetTouch(0).deltaTime, 0.1f, 1e-5f);
}

TEST_F(Touches, ReleaseAllCancelsEveryTouch) {
    InputDriver::TouchBegin(1, {0, 0});
    InputDriver::TouchBegin(2, {9, 9});
    Frame();
    InputDriver::ReleaseAll();
    Frame();
    EXPECT_EQ(Seen(), "1:Canceled 2:Canceled");
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(Touches, EventsForFingersThatAreNotDownAreIgnored) {
    InputDriver::TouchMove(4, {1, 1});
    InputDriver::TouchEnd(4);
    InputDriver::TouchCancel(4);
    // Checked before any frame runs, which shows that such events are turned away on arrival, not
    // queued and dropped later.
    EXPECT_EQ(InputDriver::PendingEventCount(), 0);
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(Touches, GetTouchOutsideTheTouchesThrows) {
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    InputDriver::TouchBegin(1, {0, 0});
    // The touch can be read only after this step; valid indices then run from 0 to TouchCount() -
    // 1, so 1 and -1 both throw.
    Frame();
    EXPECT_NO_THROW(Input::GetTouch(0));
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

} // namespace
