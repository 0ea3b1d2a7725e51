// The on-screen toast: hidden at first, the ok and fail looks, pop-in, two seconds on screen on real
// time, shrink-out, and a new message cutting the running one short.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/retention/Notification.h"

namespace {

// Steps a small world frame by frame and reads the toast's local scale to tell its phase: 2 at the
// pop, 1 while on screen, 0 when hidden. The fixture wires the images, text and named sprites by
// hand, and the sprite names show which look was chosen. ShowNotification sets look, text and
// starting size, then stepped frames carry it through the rest.
class NotificationToastTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.05f;

    void SetUp() override {
        world = std::make_unique<engine::World>();
        engine::TweenManager::Attach(*world);
        engine::GameObject* go = world->CreateGameObject("Toast");
        engine::GameObject* check = world->CreateGameObject("Check", go->transform());
        engine::GameObject* label = world->CreateGameObject("Label", go->transform());
        toast = go->AddComponent<Notification>();
        toast->background = go->AddComponent<engine::Image>();
        toast->checker = check->AddComponent<engine::Image>();
        toast->descriptionText = label->AddComponent<engine::Text>();
        toast->okChecker = MakeSprite("okChecker");
        toast->failChecker = MakeSprite("failChecker");
        toast->okBg = MakeSprite("okBg");
        toast->failBg = MakeSprite("failBg");
        // StartsHidden makes no step of its own, so the scale it reads is the one left after this
        // frame.
        Step();
    }
    void TearDown() override { world.reset(); }

    static std::shared_ptr<engine::Sprite> MakeSprite(const char* name) {
        auto sprite = engine::Sprite::Create(nullptr);
        sprite->name = name;
        return sprite;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(FRAME);
    }
    // Half a frame is added before the cut to int, so a quotient a hair under a whole number does
    // not lose a frame: 0.3 s gives 6 frames, 2.25 s gives 45.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / FRAME + 0.5f)); }
    float Scale() const { return toast->transform()->LocalScale().x; }

    std::unique_ptr<engine::World> world;
    Notification* toast = nullptr;
};

TEST_F(NotificationToastTest, StartsHidden) {
    EXPECT_EQ(toast->transform()->LocalScale(), engine::Vector3::Zero());
}

TEST_F(NotificationToastTest, ShowsTheOkOrFailLookWithTheText) {
    toast->ShowNotification(true, "Saved");
    EXPECT_EQ(toast->checker->sprite->name, "okChecker");
    EXPECT_EQ(toast->background->sprite->name, "okBg");
    EXPECT_EQ(toast->descriptionText->text, "Saved");
    // No frame runs between the two calls, so the look and the text must change inside
    // ShowNotification itself.
    toast->ShowNotification(false, "No connection");
    EXPECT_EQ(toast->checker->sprite->name, "failChecker");
    EXPECT_EQ(toast->background->sprite->name, "failBg");
    EXPECT_EQ(toast->descriptionText->text, "No connection");
}

TEST_F(NotificationToastTest, PopsInStaysTwoSecondsAndShrinksAway) {
    toast->ShowNotification(true, "Saved");
    // Read before any frame runs: the call itself sets the oversized start.
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // This ends 2.1 s after the call with the toast still at full size; another 0.5 s must see it
    // gone.
    StepSeconds(1.8f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "still on screen";
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(NotificationToastTest, TheTwoSecondsRunOnRealTime) {
    toast->ShowNotification(true, "Saved");
    StepSeconds(0.3f);
    engine::Time::SetTimeScale(0);
    StepSeconds(2.1f); // the wait ends although the game is paused; the shrink then waits for it
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    engine::Time::SetTimeScale(1);
    // The shrink had not begun while time stood still, so it needs these frames to reach 0.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(NotificationToastTest, ANewMessageCutsTheRunningOneShort) {
    toast->ShowNotification(true, "First");
    StepSeconds(2.25f); // shrinking
    toast->ShowNotification(false, "Second");
    EXPECT_FLOAT_EQ(Scale(), 2.0f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // Now 1.8 s after the second call but 4.05 s after the first. A shrink left over from the
    // first message would have pulled the scale below 1 by now.
    StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "the first message's timers no longer run";
    EXPECT_EQ(toast->descriptionText->text, "Second");
}

} // namespace
