#pragma once
// A world with one box, stepped with fixed deltas, and a log that callbacks write into.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace tweentest {

using Notes = std::vector<std::string>;

class TweenFixture : public ::testing::Test {
protected:
    engine::World world;
    engine::GameObject* box = world.CreateGameObject("box");
    engine::Transform* t = box->transform();
    Notes log;

    // 0.25 s is exact in binary, so checkpoints land exactly on tween ends.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
    std::function<void()> Note(std::string text) {
        return [this, text] { log.push_back(text); };
    }
    float Y() const { return t->LocalPosition().y; }
};

} // namespace tweentest
