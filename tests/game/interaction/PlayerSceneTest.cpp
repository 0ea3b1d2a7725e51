// The player's share of the scene on the parts it joins: the body in the booth with the camera as
// its head, the joystick among the mobile objects and the swipe area among the web ones, the
// upgrades window hidden behind its open button, the screens in front of both, and the booth's
// walls holding the player in.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"
#include "game/ui/LocalizationManager.h"
#include "game/core/GameManager.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesWindow.h"
#include "game/interaction/CameraController.h"
#include "game/interaction/CameraSwipe.h"
#include "game/interaction/PlayerMovement.h"
#include "game/scene/PlayerScene.h"
#include "game/ui/HelpWindow.h"

namespace {

using namespace engine;

// The one name fills both name fields, and unlocksNewFeature is always set, so an upgrade made
// here differs from another only in its name, feature, first day and price.
std::shared_ptr<UpgradeConfig> Feature(const char* name, FeatureType f, int day, int cost) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->unlocksNewFeature = true;
    u->featureType = f;
    u->availableOnDay = day;
    u->cost = cost;
    return u;
}

// Each test gets a scene built by hand up to the point where the player's parts can join it.
// BuildPlayerAndWindow then adds them, and the tests look up what it made by type or through the
// fields of parts.
class PlayerSceneTest : public ::testing::Test {
protected:
    World world;
    SceneParts parts;
    GameObject* cover = nullptr; // a full-screen screen made before the player's parts

    void SetUp() override {
        // Time scale, preferences, screen size and input are reached through static calls and not
        // through the world, so they are set before the scene loads and each test starts from the
        // same values.
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        Screen::SetMetrics(1920, 1080, Rect(), ScreenOrientation::LandscapeLeft, 96);
        Input::Attach(world);
        GameContent content;
        LocalizationTerm upgrades;
        upgrades.key = "upgrades";
        upgrades.en = "Upgrades";
        content.terms.push_back(upgrades);
        // The prices matter to the window test: the free X-ray leaves its tab with nothing to buy,
        // while the thermometer at 100 gives its tab one entry. The order here is also the order
        // of the tabs.
        content.upgrades = {Feature("XRay", FeatureType::XRayVision, 1, 0),
                            Feature("Thermometer", FeatureType::TemperatureScanner, 2, 100)};

        world.LoadScene([&](World& w) {
            // As in the game scene: the labels take their words from it.
            w.CreateGameObject("Localization")->AddComponent<LocalizationManager>()->terms = content.terms;
            GameObject* booth = w.CreateGameObject("Booth");
            parts.booth = booth->transform();
            GameObject* eye = w.CreateGameObject("Main Camera");
            eye->tag = Camera::MAIN_CAMERA_TAG;
            // The body test checks this same position after the camera has been put under the
            // body, so the two must change together.
            eye->transform()->SetPosition({0, 1.6f, -0.2f});
            eye->transform()->SetEulerAngles({8, 0, 0});
            parts.mainCamera = eye->AddComponent<Camera>();
            GameObject* canvasObject = w.CreateGameObject("Canvas");
            canvasObject->AddComponent<RectTransform>();
            Canvas* canvas = canvasObject->AddComponent<Canvas>();
            canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
            // The reference size equals the screen set above, so one canvas unit is one pixel and
            // the tests can compare screen rectangles with plain pixel numbers.
            canvas->referenceResolution = {1920, 1080};
            parts.canvas = canvasObject;
            w.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
            cover = w.CreateGameObject("Cover", canvasObject->transform());
            cover->AddComponent<RectTransform>()->StretchToParent();
            cover->AddComponent<Image>();
            // It stays off so that it takes no presses in the other tests; only the raycast test
            // switches it on.
            cover->SetActive(false);
            GameObject* help = w.CreateGameObject("HelpWindow", canvasObject->transform());
            help->AddComponent<RectTransform>();
            auto* helpWindow = help->AddComponent<UI::HelpWindow>();
            parts.helpWindow = helpWindow;
            parts.money = w.CreateGameObject("Money")->AddComponent<UpgradesSystem::MoneyManager>();
            auto* model = w.CreateGameObject("Upgrades")->AddComponent<UpgradesManager>();
            model->allUpgrades = content.upgrades;
            model->moneyManager = parts.money;
            parts.upgrades = model;
            // Nothing here fills its mobile and web lists, so the single entry that the joystick
            // test finds in each comes from the builder.
            parts.gameManager = w.CreateGameObject("GameManager")->AddComponent<GameManager>();

            // This comes last because it is handed parts, whose booth, camera, canvas, help
            // window, money, upgrades and game manager are all filled in above.
            BuildPlayerAndWindow(w, content, parts);
        });
    }
    // The platform flag is static and outlives the world, so it is put back to desktop for
    // whichever test runs next.
    void TearDown() override { Application::SetMobilePlatform(false); }

    // The true includes inactive objects. Without it the swipe area, which is switched off by the
    // time a test starts, would come back as null.
    template <class T> T* Find() const { return world.FindFirstObjectOfType<T>(true); }
};

TEST_F(PlayerSceneTest, BodyStandsInTheBoothWithTheCameraAsItsHead) {
    PlayerMovement* movement = Find<PlayerMovement>();
    ASSERT_NE(movement, nullptr);
    GameObject* body = movement->gameObject();
    EXPECT_NE(body->GetComponent<CharacterController>(), nullptr);
    EXPECT_EQ(body->transform()->Position(), PLAYER_BODY_POSITION);
    Transform* eye = parts.mainCamera->transform();
    EXPECT_EQ(eye->Parent(), body->transform());
    // The camera becomes a child of the body, yet its world position must not move. A parent
    // change that kept the local position instead would shift the eye by the body's own position.
    EXPECT_NEAR((eye->Position() - Vector3{0, 1.6f, -0.2f}).Magnitude(), 0, 1e-5f);
    EXPECT_EQ(movement->cameraController.Get(), eye->gameObject()->GetComponent<CameraController>());
    EXPECT_EQ(movement->helpWindow.Get(), parts.helpWindow.Get());
    EXPECT_TRUE(movement->mobileControl.joystick);
    EXPECT_TRUE(movement->webMobileControl.cameraSwipe);
    EXPECT_GT(movement->mobileControl.upDownRange, 1);

    world.Step(0.1f);
    // The view starts facing the checkpoint, tilted down onto the table; the camera stays where the
    // scene put it.
    EXPECT_NEAR((eye->Position() - Vector3{0, 1.6f, -0.2f}).Magnitude(), 0, 1e-5f);
    // The angle is read from the component and held to a range, so the tilt can be tuned between 5
    // and 25 degrees without touching this test.
    const float pitch = movement->mobileControl.initialRotationX;
    EXPECT_GT(pitch, 5);
    EXPECT_LT(pitch, 25);
    // Turning the forward axis by the pitch alone also proves that there is no yaw. A positive
    // pitch looks down: at 5 degrees the y part is about -0.09, at 25 about -0.42.
    EXPECT_NEAR((eye->Forward() - Quaternion::Euler(pitch, 0, 0) * Vector3{0, 0, 1}).Magnitude(), 0, 1e-5f);
    EXPECT_LT(eye->Forward().y, 0);
}

TEST_F(PlayerSceneTest, JoystickIsAMobileObjectAtTheBottomLeftAndTheSwipeAreaAWebOne) {
    Joystick* stick = Find<Joystick>();
    CameraSwipe* swipe = Find<CameraSwipe>();
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(swipe, nullptr);
    const auto& mobile = parts.gameManager->mobileManagers;
    const auto& web = parts.gameManager->webGLManagers;
    // The sizes are asserted before the first entries are read, since indexing an empty list would
    // be undefined. No frame has been stepped yet, so the switching below is already done when the
    // scene has loaded.
    ASSERT_EQ(mobile.size(), 1u);
    ASSERT_EQ(web.size(), 1u);
    EXPECT_EQ(mobile[0].Get(), stick->gameObject());
    EXPECT_EQ(web[0].Get(), swipe->gameObject());
    EXPECT_TRUE(stick->gameObject()->ActiveInHierarchy());
    EXPECT_FALSE(swipe->gameObject()->ActiveInHierarchy()) << "the game manager switched it off";
    Rect area = stick->ScreenRect();
    // In the safe area, here the whole screen (to rounding: the area is one more rectangle down).
    EXPECT_NEAR(area.x, 0, 1e-3);
    EXPECT_NEAR(area.y, 0, 1e-3);
    // Screen y grows upwards from the bottom edge, so an area that starts at 0, 0 and ends before
    // 960 across and 810 up sits at the bottom left.
    EXPECT_LT(area.XMax(), 1920 / 2.0f);
    EXPECT_LT(area.YMax(), 1080 * 0.75f);
    EXPECT_GT(stick->RadiusPixels(), 50);
}

TEST_F(PlayerSceneTest, UpgradesWindowStartsHiddenBehindItsOpenButton) {
    world.Step(0.1f);
    UpgradesWindow* shop = Find<UpgradesWindow>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->upgradesManager.Get(), parts.upgrades.Get());
    EXPECT_FALSE(shop->window->ActiveSelf());
    ASSERT_TRUE(shop->openButton);
    Text* label = shop->openButton->gameObject()->GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    // The word comes from the "upgrades" term put into the LocalizationManager in SetUp; the key
    // hint is added after it.
    EXPECT_EQ(label->text, "Upgrades (U)");
    Rect button = shop->openButton->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_GT(button.x, 1920 / 2.0f) << "top right";
    EXPECT_GT(button.y, 1080 / 2.0f);
    // There is one tab for each upgrade, whereas currentUpgradeSlots holds just the entries of the
    // chosen tab, at first the X-ray's.
    EXPECT_EQ(shop->itemSlots.size(), 2u);
    EXPECT_EQ(shop->currentUpgradeSlots.size(), 0u) << "the free X-ray has nothing to buy here";

    shop->openButton->Press();
    EXPECT_TRUE(shop->window->ActiveSelf());
    // Choosing the second tab refills currentUpgradeSlots during the press itself, so the count is
    // checked before any frame runs. The positions of the tabs are read only after a step.
    shop->itemSlots[1]->GetComponent<Button>()->Press();
    ASSERT_EQ(shop->currentUpgradeSlots.size(), 1u) << "the thermometer's own unlock";
    world.Step(0.1f);
    // The made tabs are laid out side by side, inside the panel.
    Rect first = shop->itemSlots[0]->GetComponent<RectTransform>()->GetScreenRect();
    Rect second = shop->itemSlots[1]->GetComponent<RectTransform>()->GetScreenRect();
    EXPECT_GE(second.x, first.XMax());
    EXPECT_EQ(first.y, second.y);
}

TEST_F(PlayerSceneTest, ScreensMadeEarlierStillTakePressesOverTheJoystick) {
    Joystick* stick = Find<Joystick>();
    // This point is inside the joystick's area, which starts at the bottom left corner. The first
    // raycast proves that, so the second one shows a real change of who is hit.
    Vector2 inStick{100, 100};
    Graphic* hit = EventSystem::Raycast(world, inStick);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->gameObject(), stick->gameObject());
    // The cover was made before the joystick, so being created first must not leave it underneath:
    // an open screen has to take the press.
    cover->SetActive(true);
    EXPECT_EQ(EventSystem::Raycast(world, inStick)->gameObject(), cover);
}

// The stick held full forward, back, left and right for a few seconds each: the booth's table and
// walls keep the body between them.
TEST_F(PlayerSceneTest, BoothKeepsThePlayerIn) {
    world.Step(0.1f);
    Joystick* stick = Find<Joystick>();
    GameObject* body = Find<PlayerMovement>()->gameObject();
    Rect area = stick->ScreenRect();
    Vector2 centre{area.x + area.width / 2, area.y + area.height / 2};
    const Vector2 pushes[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    // The body is not put back between pushes, so each one starts where the last ended, the
    // backward push for example from up against the table.
    for (Vector2 push : pushes) {
        SCOPED_TRACE(push.ToString());
        InputDriver::TouchBegin(1, centre);
        // The press gets a frame of its own at the centre, so the move that follows is seen as a
        // drag away from it.
        world.Step(0.1f);
        // Two radii is well past the rim, which gives a full push whatever the stick's size. The
        // 60 steps of 0.1 s then hold it for six seconds.
        InputDriver::TouchMove(1, centre + push * (stick->RadiusPixels() * 2));
        for (int i = 0; i < 60; ++i)
            world.Step(0.1f);
        Vector3 p = body->transform()->Position();
        EXPECT_GT(p.x, -1.7f);
        EXPECT_LT(p.x, 1.7f);
        EXPECT_GT(p.z, -1.3f);
        EXPECT_LT(p.z, 0.45f) << "in front of the table";
        // The finger is lifted and a frame run before the next push, which starts a new touch with
        // the same id.
        InputDriver::TouchEnd(1);
        world.Step(0.1f);
    }
}

} // namespace
