#pragma once
// A test of the whole game scene: the preference store in memory, the shipped content loaded, time
// running at its normal pace. `Base` is ::testing::Test or a TestWithParam<...>.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/app/GameContent.h"

template <class Base = ::testing::Test>
class GameSceneFixture : public Base {
protected:
    void SetUp() override {
        engine::Time::SetTimeScale(1);
        engine::PlayerPrefs::OpenInMemory();
        content = LoadGameContent(DefaultContentFolder());
    }
    void TearDown() override { engine::PlayerPrefs::Close(); }

    // Every screen at once: each window, stage and button of the interface under `t` shown.
    static void ShowEverything(engine::Transform* t) {
        t->gameObject()->SetActive(true);
        for (engine::Transform* child : t->Children())
            ShowEverything(child);
    }

    engine::World world;
    GameContent content;
};
