// The dispatcher outlives worlds: posting after its world is gone moves it to the new one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/services/MainThreadDispatcher.h"

using namespace engine;

TEST(DispatcherWorlds, PostingAfterItsWorldIsGoneAttachesToTheNextOne) {
    MainThreadDispatcher& d = MainThreadDispatcher::Main();
    int ran = 0;
    auto first = std::make_unique<World>();
    const World* firstAddress = first.get();
    d.Post([&ran] { ++ran; });
    first->Step(0.1f);
    EXPECT_EQ(ran, 1);
    first.reset();
    EXPECT_FALSE(World::IsAlive(firstAddress));

    // A second world built while the first still sits in front of it in memory.
    auto spacer = std::make_unique<int>(0);
    World second;
    EXPECT_TRUE(World::IsAlive(&second));
    d.PostDelayed(0.05, [&ran] { ++ran; });
    for (int i = 0; i < 3; ++i) second.Step(0.1f);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(d.AttachedWorld(), &second);
}
