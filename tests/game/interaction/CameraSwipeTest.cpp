// The camera controller's pose, the swipe area's drag steps and the web-phone scheme's swipe look.
#include <vector>

#include "PlayerFixture.h"
#include "game/interaction/CameraSwipe.h"
#include "game/interaction/PlayerControlWebMobile.h"

namespace {

using namespace player_test;

class CameraSwipeTest : public PlayerFixture {
protected:
    // A swipe area over the top half of the screen, above the joystick's corner.
    CameraSwipe* MakeSwipe(float sensitivity = 1) {
        GameObject* canvas = world.Find("Canvas");
        GameObject* go = world.CreateGameObject("CameraSwipe", canvas->transform());
        RectTransform* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = {0, 0.5f};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {};
        go->AddComponent<Image>()->color = Color{1, 1, 1, 0};
        auto* swipe = go->AddComponent<CameraSwipe>();
        swipe->swipeSensitivity = sensitivity;
        events->readInput = false; // pointer events by hand
        return swipe;
    }
};

TEST_F(CameraSwipeTest, CameraKeepsItsHeightAndTakesTheViewAngles) {
    head->transform()->SetPosition({5, 1.7f, -3});
    head->UpdateCameraPosition({2, 40, 7}, 20, 370);
    ExpectNear(head->transform()->Position(), {2, 1.7f, 7});
    ExpectSameRotation(head->transform()->Rotation(), Quaternion::Euler(20, 10, 0));
    // Pitch first, then yaw: looking 20 degrees down while facing +x.
    head->UpdateCameraPosition({0, 0, 0}, 20, 90);
    Vector3 f = head->transform()->Forward();
    EXPECT_GT(f.x, 0.9f);
    EXPECT_NEAR(f.z, 0, 1e-5f);
    EXPECT_LT(f.y, -0.3f);
}

// Steps scale by the fixed physics step (0.02 s), not by the frame time.
TEST_F(CameraSwipeTest, DragStepsReportScaledMovementOnThePhoneBuild) {
    Application::SetMobilePlatform(true);
    CameraSwipe* swipe = MakeSwipe(5);
    std::vector<Vector2> seen;
    swipe->OnSwipe = [&](float dx, float dy) { seen.push_back({dx, dy}); };
    Frame(0.5f);
    events->PointerDown({500, 700}, 3);
    EXPECT_TRUE(swipe->isDragging);
    EXPECT_EQ(swipe->lastPosition, (Vector2{500, 700}));
    events->PointerMove({520, 690}, 3); // starts the drag: the whole movement since the press
    events->PointerMove({560, 690}, 3);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].x, 20 * 5 * 0.02f, 1e-5f);
    EXPECT_NEAR(seen[0].y, -10 * 5 * 0.02f, 1e-5f);
    EXPECT_NEAR(seen[1].x, 40 * 5 * 0.02f, 1e-5f);
    EXPECT_NEAR(seen[1].y, 0, 1e-5f);
    EXPECT_EQ(swipe->lastPosition, (Vector2{560, 690}));

    events->PointerUp({560, 690}, 3);
    EXPECT_FALSE(swipe->isDragging);
    swipe->OnDrag(PointerEventData{}); // a stray drag after the release reports nothing
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(CameraSwipeTest, DragsReportNothingOffThePhoneBuild) {
    CameraSwipe* swipe = MakeSwipe();
    int calls = 0;
    swipe->OnSwipe = [&](float, float) { ++calls; };
    events->PointerDown({500, 700}, 3);
    events->PointerMove({600, 700}, 3);
    EXPECT_EQ(calls, 0);
}

TEST_F(CameraSwipeTest, WebPhoneSchemeTurnsBySwipesAndClampsThePitch) {
    Application::SetMobilePlatform(true);
    CameraSwipe* swipe = MakeSwipe(10);
    int earlier = 0;
    swipe->OnSwipe = [&](float, float) { ++earlier; };
    PlayerControlWebMobile scheme;
    scheme.upDownRange = 15;
    scheme.cameraSwipe = swipe;
    scheme.Init(head, capsule);

    events->PointerDown({500, 700}, 1);
    events->PointerMove({550, 800}, 1); // 50 × 10 × 0.02 = 10 right, 20 up
    EXPECT_EQ(earlier, 0);              // the scheme's callback replaced the earlier one
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, 10);
    EXPECT_FLOAT_EQ(scheme.verticalRotation, -15);
    scheme.HandleSwipeLook(-30, -40);
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, -20);
    EXPECT_FLOAT_EQ(scheme.verticalRotation, 15);

    // The view shows at the next step; there is no look step of its own.
    Frame();
    scheme.UpdateControl();
    ExpectSameRotation(head->transform()->Rotation(), ViewRotation(15, -20));
}

TEST_F(CameraSwipeTest, SchemeGoneLeavesTheSwipeAreaWithoutItsCallback) {
    CameraSwipe* swipe = MakeSwipe();
    {
        PlayerControlWebMobile scheme;
        scheme.cameraSwipe = swipe;
        scheme.Init(head, capsule);
        EXPECT_TRUE(static_cast<bool>(swipe->OnSwipe));
    }
    EXPECT_FALSE(static_cast<bool>(swipe->OnSwipe));
}

} // namespace
