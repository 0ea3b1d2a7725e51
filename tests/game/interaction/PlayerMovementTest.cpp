// First-person control: the touch scheme that PlayerMovement runs (look by swiping outside the
// joystick, walk by the joystick at its deflection's speed), the pauses that freeze it, and the other
// three schemes driven by hand.
#include <cmath>

#include "PlayerFixture.h"
#include "engine/physics/BoxCollider.h"
#include "game/interaction/CameraSwipe.h"
#include "game/interaction/PlayerControlDesktop.h"
#include "game/interaction/PlayerControlWebMobile.h"
#include "game/interaction/PlayerControlWebPC.h"

namespace {

using namespace player_test;

class PlayerMovementTest : public PlayerFixture {};

TEST_F(PlayerMovementTest, RunsTheTouchSchemeBoundToTheBodyAndCamera) {
    PlayerMovement* movement = MakeMovement();
    movement->mobileControl.initialRotationY = 90;
    movement->mobileControl.initialRotationX = 50;  // beyond the fixture's 30 either way: held at 30
    movement->desktopControl.initialRotationY = 10; // the other schemes are never started
    Frame();
    ASSERT_EQ(movement->control, &movement->mobileControl);
    EXPECT_EQ(movement->mobileControl.controller.Get(), capsule);
    EXPECT_EQ(movement->mobileControl.transform.Get(), body->transform());
    EXPECT_EQ(movement->mobileControl.horizontalRotation, 90);
    EXPECT_EQ(movement->mobileControl.verticalRotation, 30);
    EXPECT_EQ(movement->desktopControl.controller.Get(), nullptr);
    ExpectSameRotation(head->transform()->Rotation(), ViewRotation(30, 90));
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None); // the touch scheme leaves the cursor be
}

TEST_F(PlayerMovementTest, OnlyABrowserOnAComputerRunsTheWebComputerScheme) {
    struct Case {
        bool web, mobile, webComputerScheme;
    };
    for (const Case c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, false},
                         Case{true, false, true}}) {
        Application::SetWebPlatform(c.web);
        Application::SetMobilePlatform(c.mobile);
        PlayerMovement* movement = MakeMovement();
        Frame();
        const IPlayerControl* want = c.webComputerScheme ? static_cast<IPlayerControl*>(&movement->webPCControl)
                                                         : &movement->mobileControl;
        EXPECT_EQ(movement->control, want) << "web " << c.web << ", mobile " << c.mobile;
        EXPECT_EQ(Input::CursorLockState(), c.webComputerScheme ? CursorLockMode::Locked : CursorLockMode::None);
        world.DestroyImmediate(movement);
        Input::SetCursorLockState(CursorLockMode::None);
    }
}

// A quarter of a degree per pixel: a finger moving 100 pixels turns the view by 25 degrees.
TEST_F(PlayerMovementTest, SwipesTurnTheViewAndThePitchStaysWithinItsRange) {
    PlayerMovement* movement = MakeMovement(1, 30, QUARTER_DEGREE);
    const PlayerControlMobile& scheme = movement->mobileControl;
    Frame();
    InputDriver::TouchBegin(1, {700, 500});
    Frame(); // a touch that has just begun turns nothing
    EXPECT_EQ(scheme.verticalRotation, 0);

    struct Step {
        Vector2 to;
        float pitch, yaw;
    };
    const Step steps[] = {
        {{700, 600}, -25, 0},  // finger up: the view tilts up (negative pitch)
        {{700, 700}, -30, 0},  // clamped at the range
        {{800, 700}, -30, 25}, // finger right: the view turns right
        {{800, 500}, 20, 25},  // down by 200 pixels: +50 from -30
        {{800, 300}, 30, 25},  // clamped the other way
    };
    for (const Step& s : steps) {
        InputDriver::TouchMove(1, s.to);
        Frame();
        EXPECT_FLOAT_EQ(scheme.verticalRotation, s.pitch) << s.to.ToString();
        EXPECT_FLOAT_EQ(scheme.horizontalRotation, s.yaw) << s.to.ToString();
        ExpectSameRotation(head->transform()->Rotation(), ViewRotation(s.pitch, s.yaw));
    }
    Frame(); // resting finger: stationary, no turn
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, 25);
}

TEST_F(PlayerMovementTest, YawGrowsWithoutBound) {
    PlayerMovement* movement = MakeMovement(1, 30, QUARTER_DEGREE);
    Frame();
    // Four swipes across the screen, each eight moves of 100 pixels (25 degrees).
    for (int lap = 0; lap < 4; ++lap) {
        InputDriver::TouchBegin(1, {100, 900});
        Frame();
        for (int i = 1; i <= 8; ++i) {
            InputDriver::TouchMove(1, {100.0f + 100.0f * static_cast<float>(i), 900});
            Frame();
        }
        InputDriver::TouchEnd(1);
        Frame();
    }
    EXPECT_FLOAT_EQ(movement->mobileControl.horizontalRotation, 800);
    ExpectSameRotation(head->transform()->Rotation(), ViewRotation(0, 800));
}

// A centimetre of drag, made over a quarter of a second, turns the view by the same angle at any
// frame rate and on any screen: the turn the scene's sensitivity gave at 60 frames a second on a
// 96 dpi screen (4 × 2 / 60 degrees a pixel, 37.8 pixels a centimetre: 5.04 degrees), times the
// player's own look sensitivity.
TEST_F(PlayerMovementTest, ACentimetreOfDragTurnsAlikeAtAnyFrameRateAndPixelDensity) {
    constexpr float SCENE_SENSITIVITY = 4;
    const float perCentimetre = SCENE_SENSITIVITY * 2 / 60 * 96 / 2.54f;
    struct Case {
        float framesPerSecond, dpi, lookSensitivity;
    };
    const Case cases[] = {
        {60, 96, 1},  {20, 96, 1},   {30, 160, 1}, {60, 326, 1}, {120, 401, 1},
        {144, 96, 1}, {144, 480, 1}, {24, 326, 1}, {60, 96, 2},  {120, 401, 0.5f},
    };
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesPerSecond << " fps, " << c.dpi << " dpi, look sensitivity "
                                        << c.lookSensitivity);
        Screen::SetMetrics(1000, 1000, Rect(), ScreenOrientation::Portrait, c.dpi);
        PlayerMovement* movement = MakeMovement(1, 30, SCENE_SENSITIVITY);
        movement->SetLookSensitivity(c.lookSensitivity);
        const float dt = 1 / c.framesPerSecond;
        Frame(dt);
        const float centimetre = c.dpi / 2.54f;
        const int moves = static_cast<int>(std::lround(c.framesPerSecond / 4));
        InputDriver::TouchBegin(1, {500, 900});
        Frame(dt);
        for (int i = 1; i <= moves; ++i) {
            const float along = centimetre * static_cast<float>(i) / static_cast<float>(moves);
            InputDriver::TouchMove(1, {500 + along, 900 - along});
            Frame(dt);
        }
        InputDriver::TouchEnd(1);
        Frame(dt);
        EXPECT_NEAR(movement->mobileControl.horizontalRotation, perCentimetre * c.lookSensitivity, 1e-3f);
        EXPECT_NEAR(movement->mobileControl.verticalRotation, perCentimetre * c.lookSensitivity, 1e-3f);
        world.DestroyImmediate(movement);
    }
}

TEST_F(PlayerMovementTest, LookSensitivityReachesEverySchemeAndRefusesNonsense) {
    PlayerMovement* movement = MakeMovement();
    movement->SetLookSensitivity(1.5f);
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY})
        movement->SetLookSensitivity(bad);
    EXPECT_EQ(movement->LookSensitivity(), 1.5f);
    for (const PlayerControlBase* scheme :
         {static_cast<const PlayerControlBase*>(&movement->mobileControl),
          static_cast<const PlayerControlBase*>(&movement->desktopControl),
          static_cast<const PlayerControlBase*>(&movement->webPCControl),
          static_cast<const PlayerControlBase*>(&movement->webMobileControl)})
        EXPECT_EQ(scheme->lookSensitivity, 1.5f);

    // The mouse scheme turns by it too.
    PlayerControlDesktop desktop;
    desktop.upDownRange = 90;
    desktop.lookSensitivity = 1.5f;
    desktop.Init(head, capsule);
    InputDriver::MouseMoveBy({100, 0}); // axis 10
    Frame();
    desktop.UpdateControl();
    EXPECT_FLOAT_EQ(desktop.horizontalRotation, 15);
}

TEST_F(PlayerMovementTest, TouchOverTheJoystickDoesNotTurnTheViewWhereverItBegan) {
    PlayerMovement* movement = MakeMovement(1, 30, QUARTER_DEGREE);
    Frame();
    InputDriver::TouchBegin(1, {700, 700});
    Frame();
    InputDriver::TouchMove(1, {300, 300}); // now over the joystick's area
    Frame();
    EXPECT_EQ(movement->mobileControl.horizontalRotation, 0);
    EXPECT_EQ(movement->mobileControl.verticalRotation, 0);
    InputDriver::TouchMove(1, {350, 300}); // still over it
    Frame();
    EXPECT_EQ(movement->mobileControl.horizontalRotation, 0);
    InputDriver::TouchMove(1, {750, 300}); // out again: counts
    Frame();
    EXPECT_FLOAT_EQ(movement->mobileControl.horizontalRotation, 100);
}

TEST_F(PlayerMovementTest, TwoFingersSwipingOutsideTheJoystickBothTurnTheView) {
    PlayerMovement* movement = MakeMovement(1, 30, QUARTER_DEGREE);
    Frame();
    InputDriver::TouchBegin(1, {500, 800});
    InputDriver::TouchBegin(2, {700, 800});
    Frame();
    InputDriver::TouchMove(1, {540, 800});
    InputDriver::TouchMove(2, {760, 800});
    Frame();
    EXPECT_FLOAT_EQ(movement->mobileControl.horizontalRotation, (40 + 60) * 0.25f);
}

// Facing +z, a stick pushed up walks forward; the speed is the deflection's size times moveSpeed.
TEST_F(PlayerMovementTest, JoystickWalksAtTheSpeedOfItsDeflection) {
    struct Case {
        Vector2 deflection;
        Vector3 perFrame; // moveSpeed 2, an eighth of a second
    };
    const Case cases[] = {
        {{0, 0.5f}, {0, 0, 0.125f}}, // half way: half speed
        {{0, 1}, {0, 0, 0.25f}},
        {{0.5f, 0}, {0.125f, 0, 0}},
        {{0, -2}, {0, 0, -0.25f}}, // past the rim: full speed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deflection.ToString());
        body->transform()->SetPosition({});
        PlayerMovement* movement = MakeMovement(2);
        Frame();
        HoldStick(c.deflection);
        Vector3 before = BodyPosition();
        Frame();
        ExpectNear(BodyPosition() - before, c.perFrame);
        // The camera follows the body's x and z and keeps its own height.
        ExpectNear(HeadPosition(), {BodyPosition().x, EYE_HEIGHT, BodyPosition().z});
        InputDriver::TouchEnd(1);
        Frame();
        Vector3 released = BodyPosition();
        Frame();
        ExpectNear(BodyPosition(), released);
        world.DestroyImmediate(movement);
    }
}

TEST_F(PlayerMovementTest, WalkingFollowsTheViewAndTurnsTheBodyToIt) {
    PlayerMovement* movement = MakeMovement(2);
    movement->mobileControl.initialRotationY = 90; // facing +x
    Frame();
    HoldStick({0, 1});
    Vector3 before = BodyPosition();
    Frame();
    ExpectNear(BodyPosition() - before, {0.25f, 0, 0});
    ExpectNear(body->transform()->Forward(), {1, 0, 0});
}

TEST_F(PlayerMovementTest, CameraLookingStraightDownDoesNotWalk) {
    PlayerMovement* movement = MakeMovement(2, 90, 1);
    Frame();
    movement->mobileControl.verticalRotation = 90;
    Frame(); // the camera takes the pose
    HoldStick({0, 1});
    Vector3 before = BodyPosition();
    Frame();
    ExpectNear(BodyPosition(), before);
}

// Paused or with the help window shown, neither the stick nor swipes move anything, and the camera
// keeps its pose.
TEST_F(PlayerMovementTest, PauseAndHelpWindowFreezeViewAndBody) {
    enum class Freeze { Paused, HelpShown };
    for (Freeze freeze : {Freeze::Paused, Freeze::HelpShown}) {
        SCOPED_TRACE(freeze == Freeze::Paused ? "paused" : "help shown");
        body->transform()->SetPosition({});
        PlayerMovement* movement = MakeMovement(2, 30, QUARTER_DEGREE);
        UI::HelpWindow* help = MakeHelpWindow(movement);
        Frame();
        HoldStick({0, 1});
        InputDriver::TouchBegin(2, {700, 700});
        Frame();
        if (freeze == Freeze::Paused)
            Time::SetTimeScale(0);
        else
            help->OpenWindow();
        Vector3 before = BodyPosition();
        Quaternion view = head->transform()->Rotation();
        for (int i = 1; i <= 3; ++i) {
            InputDriver::TouchMove(2, {700.0f + 50.0f * static_cast<float>(i), 700});
            Frame();
        }
        ExpectNear(BodyPosition(), before);
        EXPECT_EQ(head->transform()->Rotation(), view);
        EXPECT_EQ(movement->mobileControl.horizontalRotation, 0);

        Time::SetTimeScale(1);
        help->CloseWindow();
        InputDriver::TouchMove(2, {900, 700});
        Frame();
        EXPECT_GT(BodyPosition().z, before.z);
        EXPECT_FLOAT_EQ(movement->mobileControl.horizontalRotation, 50 * 0.25f);
        InputDriver::TouchEnd(1);
        InputDriver::TouchEnd(2);
        Frame();
        world.DestroyImmediate(movement);
        world.DestroyImmediate(help->gameObject());
    }
}

TEST_F(PlayerMovementTest, WallsStopTheBody) {
    GameObject* wall = world.CreateGameObject("Wall");
    wall->transform()->SetPosition({0, 1, 1});
    wall->AddComponent<BoxCollider>(Vector3{4, 2, 0.1f});
    MakeMovement(2);
    Frame();
    HoldStick({0, 1});
    Frames(40);
    EXPECT_LT(BodyPosition().z + capsule->radius, 0.96f);
    EXPECT_GT(BodyPosition().z, 0.4f);
}

// ---- the schemes no code selects, driven by hand ------------------------------------------

TEST_F(PlayerMovementTest, DesktopSchemeLocksTheCursorAndTurnsByMouseWithoutFrameTime) {
    PlayerControlDesktop scheme;
    scheme.upDownRange = 45;
    scheme.mouseSensitivity = 2;
    scheme.initialRotationY = -30;
    scheme.Init(head, capsule);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());
    EXPECT_EQ(scheme.horizontalRotation, -30);
    ExpectNear(body->transform()->Forward(), Quaternion::Euler(0, -30, 0) * Vector3::Forward());

    InputDriver::MouseMoveBy({50, 100}); // axes 5 and 10
    Frame();
    scheme.UpdateControl();
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, -30 + 10);
    EXPECT_FLOAT_EQ(scheme.verticalRotation, -20);
    InputDriver::MouseMoveBy({0, 200}); // would be -60
    Frame(0.5f);                        // a longer frame changes nothing
    scheme.UpdateControl();
    EXPECT_FLOAT_EQ(scheme.verticalRotation, -45);
    ExpectSameRotation(head->transform()->Rotation(), ViewRotation(-45, -20));
}

TEST_F(PlayerMovementTest, KeyboardDiagonalWalksFasterThanStraight) {
    PlayerControlDesktop scheme;
    scheme.moveSpeed = 2;
    scheme.Init(head, capsule);
    InputDriver::KeyDown(KeyCode::W);
    InputDriver::KeyDown(KeyCode::D);
    Frame();
    scheme.UpdateControl(); // the camera takes its pose on the first step
    Vector3 before = BodyPosition();
    Frame();
    scheme.UpdateControl();
    Vector3 moved = BodyPosition() - before;
    EXPECT_NEAR(moved.Magnitude(), 0.25f * std::sqrt(2.0f), 1e-4f);
}

TEST_F(PlayerMovementTest, WebPhoneSchemeWalksAtFullSpeedWhateverTheDeflection) {
    PlayerControlWebMobile scheme;
    scheme.moveSpeed = 2;
    scheme.joystick = stick;
    scheme.Init(head, capsule);
    scheme.UpdateControl();
    HoldStick({0, 0.5f});
    Vector3 before = BodyPosition();
    Frame();
    scheme.UpdateControl();
    ExpectNear(BodyPosition() - before, {0, 0, 0.25f});
    // Hardly touched at all still walks at full speed; no input walks nowhere.
    InputDriver::TouchMove(1, {200, 215});
    Frame();
    before = BodyPosition();
    scheme.UpdateControl();
    ExpectNear(BodyPosition() - before, {0, 0, 0.25f});
    InputDriver::TouchEnd(1);
    Frame();
    before = BodyPosition();
    scheme.UpdateControl();
    ExpectNear(BodyPosition(), before);
}

TEST_F(PlayerMovementTest, WebComputerSchemeStopsTurningOnceTheLockIsLostUntilAClick) {
    PlayerControlWebPC scheme;
    scheme.upDownRange = 80;
    scheme.Init(head, capsule);
    InputDriver::MouseMoveBy({100, 0});
    Frame();
    scheme.UpdateControl();
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, 10);

    InputDriver::CursorLockLost(); // the browser took the lock
    Frame();
    ASSERT_EQ(Input::CursorLockState(), CursorLockMode::None);
    InputDriver::MouseMoveBy({100, 0});
    Frame();
    scheme.UpdateControl();
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, 10);

    InputDriver::MouseMoveBy({100, 0});
    InputDriver::MouseButton(0, true); // the click locks again; this frame does not turn
    Frame();
    scheme.UpdateControl();
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, 10);

    InputDriver::MouseMoveBy({100, 0});
    Frame();
    scheme.UpdateControl();
    EXPECT_FLOAT_EQ(scheme.horizontalRotation, 20);
}

TEST_F(PlayerMovementTest, WebComputerSchemeWalksAtFullSpeedOnAnyKey) {
    PlayerControlWebPC scheme;
    scheme.moveSpeed = 2;
    scheme.Init(head, capsule);
    InputDriver::KeyDown(KeyCode::W);
    InputDriver::KeyDown(KeyCode::A);
    Frame();
    scheme.UpdateControl();
    Vector3 before = BodyPosition();
    Frame();
    scheme.UpdateControl();
    Vector3 moved = BodyPosition() - before;
    EXPECT_NEAR(moved.Magnitude(), 0.25f, 1e-4f); // diagonal, but not faster
    EXPECT_LT(moved.x, 0);
    EXPECT_GT(moved.z, 0);
}

} // namespace
