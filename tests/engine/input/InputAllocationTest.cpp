// A steady frame of input (keys, mouse, touches, axes read every frame) allocates nothing.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

#define TESTSUPPORT_COUNTING_OPERATOR_NEW
#include "support/AllocationCounter.h"

using namespace engine;

namespace {

// Counts heap allocations over 500 frames in which a component reads axes, touches, keys and
// buttons while the test queues fresh events before each World::Step. The first 20 frames run
// before the counter starts, so what is allocated once at the beginning is not counted.
class Player : public Component {
public:
    float sum = 0;

protected:
    void Update() override {
        sum += Input::GetAxis("Mouse X") + Input::GetAxisRaw("Horizontal") + Input::GetAxis("Vertical") +
               Input::GetAxis("Mouse ScrollWheel");
        for (int i = 0; i < Input::TouchCount(); ++i)
            sum += Input::GetTouch(i).deltaPosition.x;
        if (Input::GetKeyDown(KeyCode::F) || Input::GetMouseButtonUp(0)) sum += 1;
    }
};

TEST(InputAllocations, SteadyFramesWithInputAllocateNothing) {
    World world;
    Input::Attach(world);
    auto* player = world.CreateGameObject("player")->AddComponent<Player>();
    auto frame = [&](int i) {
        auto x = static_cast<float>(i % 50);
        InputDriver::MouseMoveTo({x, x});
        InputDriver::MouseMoveBy({1, 0});
        InputDriver::Scroll(1);
        i % 2 ? InputDriver::KeyDown(KeyCode::F) : InputDriver::KeyUp(KeyCode::F);
        InputDriver::MouseButton(0, i % 3 == 0);
        InputDriver::KeyDown(KeyCode::D);
        InputDriver::KeyUp(KeyCode::D);
        // Fingers 0 and 4 take turns: 0 begins at frame 0 and ends at 2, 4 begins at frame 4 and
        // ends at 6, since (6 - 2) % 8 is 4.
        if (i % 4 == 0) InputDriver::TouchBegin(i % 8, {x, 0});
        InputDriver::TouchMove(0, {x, 1});
        InputDriver::TouchMove(4, {x, 2});
        if (i % 4 == 2) InputDriver::TouchEnd((i - 2) % 8);
        world.Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 20; ++i)
        frame(i); // warm up: the player starts
    ASSERT_GT(testsupport::AllocationsSoFar(), 0) << "the counting operator new is not in use";
    testsupport::AllocationCounter counter;
    for (int i = 20; i < 520; ++i)
        frame(i);
    EXPECT_EQ(counter.Count(), 0);
    // Shows that the player did read input; a count of zero would mean little otherwise.
    EXPECT_NE(player->sum, 0.0f);
}

} // namespace
