// A steady frame of input (keys, mouse, touches, axes read every frame) allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements for this test program only.
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace engine;

namespace {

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
        if (i % 4 == 0) InputDriver::TouchBegin(i % 8, {x, 0});
        InputDriver::TouchMove(0, {x, 1});
        InputDriver::TouchMove(4, {x, 2});
        if (i % 4 == 2) InputDriver::TouchEnd((i - 2) % 8);
        world.Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 20; ++i)
        frame(i); // warm up: the player starts
    long before = gAllocations.load();
    ASSERT_GT(before, 0) << "the counting operator new is not in use";
    for (int i = 20; i < 520; ++i)
        frame(i);
    EXPECT_EQ(gAllocations.load() - before, 0);
    EXPECT_NE(player->sum, 0.0f);
}

} // namespace
