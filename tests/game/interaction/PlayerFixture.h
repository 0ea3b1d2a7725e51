#pragma once
// The player as the scene has it, in a 1000×1000 screen: a body with its capsule at the origin, the
// main camera as its head at eye height with the camera controller, a floating joystick in the
// bottom-left 400×400 of a canvas (ring radius 100 pixels), input attached and the EventSystem
// reading it. The body's PlayerMovement runs only when a test asks for it (MakeMovement); the
// schemes can also be driven by hand (Init, then one UpdateControl per frame).
#include <gtest/gtest.h>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"
#include "game/interaction/CameraController.h"
#include "game/interaction/PlayerMovement.h"
#include "game/ui/HelpWindow.h"

namespace player_test {

using namespace engine;

constexpr float EYE_HEIGHT = 1.6f;
constexpr float FRAME = 0.125f; // a binary fraction: distances and angles add up exactly
// The touch scheme's rotationSensivity that turns the view a quarter of a degree per pixel on the
// fixture's 96 dpi screen (7.5 × 2 / 60), at any frame rate.
constexpr float QUARTER_DEGREE = 7.5f;

struct PlayerFixture : ::testing::Test {
    World world;
    GameObject* body = nullptr;
    CharacterController* capsule = nullptr;
    CameraController* head = nullptr;
    Joystick* stick = nullptr;
    EventSystem* events = nullptr;

    void SetUp() override {
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        Screen::SetMetrics(1000, 1000, Rect(), ScreenOrientation::Portrait, 96);
        Input::Attach(world);

        body = world.CreateGameObject("Player");
        capsule = body->AddComponent<CharacterController>();
        capsule->height = 1.8f;
        capsule->radius = 0.3f;
        capsule->center = {0, 0.9f, 0};
        GameObject* eye = world.CreateGameObject("Main Camera", body->transform());
        eye->transform()->SetLocalPosition({0, EYE_HEIGHT, 0});
        head = eye->AddComponent<CameraController>();

        GameObject* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        World::BuildScope scope(world);
        GameObject* area = world.CreateGameObject("Joystick", canvas->transform());
        RectTransform* areaRect = area->AddComponent<RectTransform>();
        areaRect->anchorMin = areaRect->anchorMax = areaRect->pivot = {0, 0};
        areaRect->sizeDelta = {400, 400};
        area->AddComponent<Image>()->color = Color{1, 1, 1, 0};
        GameObject* ring = world.CreateGameObject("Ring", area->transform());
        RectTransform* ringRect = ring->AddComponent<RectTransform>();
        ringRect->sizeDelta = {200, 200};
        stick = area->AddComponent<Joystick>();
        stick->background = ringRect;
        events = world.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Application::SetMobilePlatform(false);
        Application::SetWebPlatform(false);
    }

    // PlayerMovement on the body, with the touch scheme wired to the joystick; it starts next frame.
    PlayerMovement* MakeMovement(float moveSpeed = 1, float upDownRange = 30, float sensitivity = 1) {
        auto* movement = body->AddComponent<PlayerMovement>();
        movement->cameraController = head;
        movement->mobileControl.joystick = stick;
        movement->mobileControl.moveSpeed = moveSpeed;
        movement->mobileControl.upDownRange = upDownRange;
        movement->mobileControl.rotationSensivity = sensitivity;
        return movement;
    }

    // A help window (closed once it has started) for `movement` to respect.
    UI::HelpWindow* MakeHelpWindow(PlayerMovement* movement) {
        GameObject* go = world.CreateGameObject("HelpWindow");
        auto* help = go->AddComponent<UI::HelpWindow>();
        movement->helpWindow = help;
        return help;
    }

    void Frame(float dt = FRAME) { world.Step(dt); }
    void Frames(int n, float dt = FRAME) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }

    // Holds the joystick by a finger at `deflection` of its radius (after the frames it takes the
    // EventSystem and the stick to see it).
    void HoldStick(Vector2 deflection, int finger = 1) {
        Vector2 centre{200, 200};
        InputDriver::TouchBegin(finger, centre);
        Frame();
        InputDriver::TouchMove(finger, centre + deflection * stick->RadiusPixels());
        Frame();
    }

    Vector3 BodyPosition() const { return body->transform()->Position(); }
    Vector3 HeadPosition() const { return head->transform()->Position(); }
};

inline void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The rotation a camera has with these view angles.
inline Quaternion ViewRotation(float pitch, float yaw) {
    return Quaternion::Euler(pitch, yaw, 0);
}

inline void ExpectSameRotation(Quaternion a, Quaternion b) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, 1e-5f) << "angle " << Quaternion::Angle(a, b);
}

} // namespace player_test
