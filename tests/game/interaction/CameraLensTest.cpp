// The first-person lens: the view keeps the reference screen's horizontal field on narrower screens,
// the right mouse button and a pinch narrow it for a closer look and letting go widens it back, and
// a narrowed view turns as much less for the same drag.
#include <cmath>

#include "PlayerFixture.h"
#include "engine/render/Camera.h"
#include "game/interaction/CameraLens.h"

namespace {

using namespace player_test;

float Tan(float degrees) {
    return std::tan(degrees * 0.5f * Mathf::DEG2RAD);
}

TEST(CameraLensFraming, NarrowerScreensKeepTheReferenceWidthWiderOnesItsHeight) {
    const float ref = 60, refAspect = 16.0f / 9.0f;
    struct Case {
        float aspect;
        bool keepsWidth;
    };
    for (const Case c : {Case{21.0f / 9, false}, Case{16.0f / 9, false}, Case{4.0f / 3, true}, Case{1, true},
                         Case{9.0f / 16, true}, Case{9.0f / 20, true}, Case{9.0f / 21, true}}) {
        const float fov = CameraLens::FramedFieldOfView(ref, refAspect, c.aspect);
        if (c.keepsWidth)
            EXPECT_NEAR(Tan(fov) * c.aspect, Tan(ref) * refAspect, 1e-4f) << "aspect " << c.aspect;
        else
            EXPECT_FLOAT_EQ(fov, ref) << "aspect " << c.aspect;
        EXPECT_LT(fov, 180);
    }
    // A degenerate screen keeps the reference.
    EXPECT_FLOAT_EQ(CameraLens::FramedFieldOfView(ref, refAspect, 0), ref);
}

struct CameraLensTest : PlayerFixture {
    Camera* camera = nullptr;
    CameraLens* lens = nullptr;
    PlayerMovement* movement = nullptr;

    void SetUp() override {
        PlayerFixture::SetUp();
        camera = head->gameObject()->AddComponent<Camera>();
        lens = head->gameObject()->AddComponent<CameraLens>();
        lens->camera = camera;
        lens->joystick = stick;
        lens->referenceFieldOfView = 60;
        lens->referenceAspect = 1; // the fixture's screen is square
        lens->closeLook = 0.25f;
        lens->changeSeconds = 0.25f;
        movement = MakeMovement(1, 30, QUARTER_DEGREE);
        Frame();
    }
    float Width() const { return Tan(camera->fieldOfView); }
};

TEST_F(CameraLensTest, TheRightButtonNarrowsTheViewWhileHeldAndLettingGoWidensItBack) {
    const float rest = Width();
    EXPECT_NEAR(rest, Tan(60), 1e-5f);
    InputDriver::MouseButton(1, true);
    Frame(); // a quarter of the way at an eighth of a second of a quarter's change... half the change
    EXPECT_NEAR(lens->Narrowing(), 1 - 0.75f * 0.5f, 1e-5f);
    Frames(3);
    EXPECT_FLOAT_EQ(lens->Narrowing(), 0.25f);
    EXPECT_NEAR(Width(), rest * 0.25f, 1e-5f);
    EXPECT_TRUE(lens->IsLookingCloser());

    // Paused, the closer look holds where it is whatever the button does.
    Time::SetTimeScale(0);
    InputDriver::MouseButton(1, false);
    Frames(4);
    EXPECT_FLOAT_EQ(lens->Narrowing(), 0.25f);
    Time::SetTimeScale(1);
    Frames(2);
    EXPECT_FLOAT_EQ(lens->Narrowing(), 1);
    EXPECT_NEAR(Width(), rest, 1e-5f);
    EXPECT_FALSE(lens->IsLookingCloser());
}

TEST_F(CameraLensTest, APinchNarrowsAsFarAsTheFingersSpreadAndReleasingWidensBack) {
    InputDriver::TouchBegin(1, {500, 600});
    InputDriver::TouchBegin(2, {700, 600});
    Frame();
    EXPECT_FLOAT_EQ(lens->Narrowing(), 1);
    InputDriver::TouchMove(1, {400, 600});
    InputDriver::TouchMove(2, {800, 600}); // twice as far apart: half as wide, at once
    Frame();
    EXPECT_NEAR(lens->Narrowing(), 0.5f, 1e-5f);
    InputDriver::TouchMove(1, {100, 900});
    InputDriver::TouchMove(2, {900, 900}); // beyond the closest look: held there
    Frame();
    EXPECT_FLOAT_EQ(lens->Narrowing(), 0.25f);
    InputDriver::TouchMove(1, {450, 900});
    InputDriver::TouchMove(2, {550, 900}); // closer than they began: the full view
    Frame();
    EXPECT_FLOAT_EQ(lens->Narrowing(), 1);
    InputDriver::TouchMove(1, {300, 900});
    InputDriver::TouchMove(2, {700, 900});
    Frame();
    EXPECT_NEAR(lens->Narrowing(), 0.5f, 1e-5f);
    InputDriver::TouchEnd(1);
    InputDriver::TouchEnd(2);
    Frames(4);
    EXPECT_FLOAT_EQ(lens->Narrowing(), 1);
}

TEST_F(CameraLensTest, AFingerOnTheJoystickMakesNoPinch) {
    HoldStick({0, 0.5f}); // finger 1, walking
    InputDriver::TouchBegin(2, {700, 600});
    Frame();
    InputDriver::TouchMove(1, Vector2{200, 200} + Vector2{0, 0.9f} * stick->RadiusPixels());
    InputDriver::TouchMove(2, {900, 800});
    Frame();
    EXPECT_FLOAT_EQ(lens->Narrowing(), 1);
}

// The same drag turns the narrowed view by as much less as it is narrowed, so the aim moves over
// what is seen at the same pace.
TEST_F(CameraLensTest, ANarrowedViewTurnsLessForTheSameDrag) {
    InputDriver::MouseButton(1, true);
    Frames(4);
    ASSERT_FLOAT_EQ(lens->Narrowing(), 0.25f);
    InputDriver::TouchBegin(3, {500, 500});
    Frame();
    InputDriver::TouchMove(3, {600, 500});
    Frame();
    EXPECT_FLOAT_EQ(movement->mobileControl.horizontalRotation, 100 * 0.25f * 0.25f);
    EXPECT_FLOAT_EQ(movement->mobileControl.DegreesPerPixel(), 0.25f * 0.25f);
}

} // namespace
