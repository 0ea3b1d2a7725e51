// The small interface helpers: button press animation, safe-area anchors, spin and curve animators.
#include <gtest/gtest.h>

#include "engine/app/Screen.h"
#include "engine/tween/TweenManager.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/CustomTransformAnimator.h"
#include "game/ui/RotationAnimation.h"
#include "game/ui/SafeAreaController.h"

using namespace engine;

namespace {

// Puts one small interface component at a time into a bare world, advances it in fixed frames and
// reads back positions, anchors, angles or log lines. The components take their starting state on
// their first frame, so the tests step once before they trigger or measure anything. Run covers
// longer stretches in short frames.
struct HelpersTest : ::testing::Test {
    World world;
    void Run(float seconds, float dt = 0.01f) {
        // The margin of 1e-4 keeps rounding in the running sum from adding a frame: Run(0.1f)
        // makes ten steps of 0.01 s. The step is real time, so Run also passes while the time
        // scale is 0.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.Step(dt);
    }
};

TEST_F(HelpersTest, ButtonSinksAlongItsUpAndIgnoresPressesWhileAnimating) {
    GameObject* go = world.CreateGameObject("PassButton");
    go->transform()->SetLocalPosition({1, 1, 0});
    auto* anim = go->AddComponent<ButtonAnimator>();
    world.Step(0.01f); // first frame records the rest position
    anim->Play();
    Run(0.1f);
    // From a rest height of 1, the button is 0.1 lower after 0.1 s.
    EXPECT_NEAR(go->transform()->LocalPosition().y, 0.9f, 1e-4f);
    anim->Play(); // ignored: a press is running
    EXPECT_TRUE(anim->isAnimating);
    Run(0.6f);
    EXPECT_FALSE(anim->isAnimating);
    // Back at exactly 1: the Play made while it was sunk did not take the lowered place for the
    // rest position.
    EXPECT_NEAR(go->transform()->LocalPosition().y, 1.0f, 1e-4f);
    EXPECT_EQ(TweenManager::ActiveTweenCount(), 0);
}

TEST_F(HelpersTest, ButtonHoldRunsOnRealTimeWhileTheGameIsPaused) {
    GameObject* go = world.CreateGameObject("KillButton");
    auto* anim = go->AddComponent<ButtonAnimator>();
    world.Step(0.01f);
    anim->Play();
    Run(0.07f); // sunk
    Time::SetTimeScale(0);
    // isAnimating stays true because the release has not run; it finishes within 0.35 s once the
    // time scale is 1 again.
    Run(0.3f); // hold passes on real time; the release tween waits for game time
    EXPECT_TRUE(anim->isAnimating);
    Time::SetTimeScale(1);
    Run(0.35f);
    EXPECT_FALSE(anim->isAnimating);
}

TEST_F(HelpersTest, SafeAreaAnchorsFollowTheScreen) {
    struct Case {
        int w, h;
        Rect safe;
        ScreenOrientation o;
        Vector2 min, max;
    } cases[] = {
        {1280, 720, {0, 0, 1280, 720}, ScreenOrientation::LandscapeLeft, {0, 0}, {1, 1}},
        {1000, 2000, {0, 0, 1000, 1900}, ScreenOrientation::Portrait, {0, 0}, {1, 0.95f}},
        {2000, 1000, {100, 50, 1800, 950}, ScreenOrientation::LandscapeRight, {0.05f, 0.05f}, {0.95f, 1.0f}},
    };
    // The anchors are the safe rectangle's edges divided by the screen size. In the last case x
    // runs from 100/2000 = 0.05 to (100 + 1800)/2000 = 0.95, and y from 50/1000 = 0.05 to (50 +
    // 950)/1000 = 1.
    for (const auto& c : cases) {
        Screen::SetMetrics(c.w, c.h, c.safe, c.o, 96);
        GameObject* go = world.CreateGameObject("Panel");
        auto* rect = go->AddComponent<RectTransform>();
        go->AddComponent<SafeAreaController>();
        world.Step(0.01f);
        EXPECT_NEAR(rect->anchorMin.x, c.min.x, 1e-5f);
        EXPECT_NEAR(rect->anchorMin.y, c.min.y, 1e-5f);
        EXPECT_NEAR(rect->anchorMax.x, c.max.x, 1e-5f);
        EXPECT_NEAR(rect->anchorMax.y, c.max.y, 1e-5f);
        // Removed so that the next case's metrics reach only the next panel.
        world.DestroyImmediate(go);
    }
}

TEST_F(HelpersTest, RotatingTheDeviceReappliesEvenWithTheSameRectangle) {
    // A square screen, so turning it changes the orientation and nothing else.
    Screen::SetMetrics(1000, 1000, {0, 0, 1000, 1000}, ScreenOrientation::Portrait, 96);
    GameObject* go = world.CreateGameObject("Panel");
    go->AddComponent<RectTransform>();
    go->AddComponent<SafeAreaController>();
    LogCapture log;
    world.Step(0.01f);
    // A second frame with unchanged metrics must not apply the area again, or the count below
    // would be 3.
    world.Step(0.01f);
    EXPECT_EQ(log.Count(LogLevel::Info), 2u) << "start line and one apply";
    Screen::SetMetrics(1000, 1000, {0, 0, 1000, 1000}, ScreenOrientation::LandscapeLeft, 96);
    world.Step(0.01f);
    EXPECT_TRUE(log.Entries().back().text.rfind("[SafeAreaController] Safe area applied: ", 0) == 0);
    EXPECT_EQ(log.Count(LogLevel::Info), 3u);
}

TEST_F(HelpersTest, RotationIsAbsoluteAndLagsOneFrame) {
    GameObject* go = world.CreateGameObject("Fan");
    go->transform()->SetEulerAngles({0, 45, 0});
    auto* spin = go->AddComponent<RotationAnimation>();
    spin->speed = 90;
    world.Step(0.1f); // Start: rotation set to (0,0,0), angle becomes 9
    EXPECT_NEAR(go->transform()->EulerAngles().y, 0, 1e-3f);
    world.Step(0.1f);
    // Each frame writes the angle and then adds speed times the step, 90 * 0.1 = 9, so the second
    // frame shows the first frame's 9. The initial 45 is overwritten and not added to.
    EXPECT_NEAR(go->transform()->EulerAngles().y, 9, 1e-3f);
}

TEST_F(HelpersTest, CurveAnimatorEnabledAgainLaterPlaysOnceAndRestsAtTheEndValues) {
    GameObject* go = world.CreateGameObject("Sign");
    go->transform()->SetPosition({0, 1, 0});
    auto* anim = go->AddComponent<CustomTransformAnimator>();
    anim->duration = 2;
    // Curve time 0 to 1 is spread over the 2 s duration. The position curve is added to the start
    // pose, so y ends at 1 + 3 = 4.
    anim->positionCurveY = AnimationCurve::Linear(0, 0, 1, 3);
    for (auto* c : {&anim->scaleCurveX, &anim->scaleCurveY, &anim->scaleCurveZ}) *c = AnimationCurve::Linear(0, 1, 1, 2);
    world.Step(0.1f); // first frame: start pose recorded
    EXPECT_FALSE(anim->isAnimating) << "enabled before 3 s of game time: no play";
    // Takes game time past the 3 s before which enabling does not play.
    Run(5);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(anim->isAnimating);
    Run(2.05f);
    EXPECT_FALSE(anim->isAnimating);
    EXPECT_NEAR(go->transform()->Position().y, 4, 1e-3f);
    EXPECT_NEAR(go->transform()->LocalScale().x, 2, 1e-3f);
    // One more second shows that the animation neither loops nor returns to the start pose.
    Run(1);
    EXPECT_NEAR(go->transform()->Position().y, 4, 1e-3f);
}

} // namespace
