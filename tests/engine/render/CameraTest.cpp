// Cameras: screen and world conversions, the main camera, and drawing once a frame by depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

// The tolerance is absolute and applies to each component alone, so for screen points it means
// pixels in x and y but world units in z, where the depth is.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    // The pixel numbers expected below follow from this 800 by 400 screen: the centre is (400,
    // 200) and the aspect 800 / 400 = 2.
    void SetUp() override { Screen::SetMetrics(800, 400, Rect(), ScreenOrientation::LandscapeLeft, 96); }
    // The world owns the camera through its object, so the returned pointer must not be used once
    // that object is destroyed.
    Camera* Make(const std::string& name, std::string tag = "") {
        GameObject* go = world.CreateGameObject(name);
        go->tag = std::move(tag);
        return go->AddComponent<Camera>();
    }
    World world;
};

TEST_F(CameraTest, TheScreenCentreLooksAlongTheCameraAndPointsRoundTrip) {
    Camera* cam = Make("cam");
    cam->transform()->SetPosition({1, 2, 3});
    cam->transform()->SetRotation(Quaternion::Euler(0, 90, 0)); // looking along +x
    EXPECT_EQ(cam->PixelWidth(), 800);
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);

    Ray centre = cam->ScreenPointToRay(Vector2{400, 200});
    ExpectNear(centre.direction, {1, 0, 0});
    // A ray starts on the near clip plane, not at the camera: looking along +x from (1, 2, 3) it
    // starts at (1 + nearClipPlane, 2, 3).
    ExpectNear(centre.origin, Vector3{1, 2, 3} + Vector3{cam->nearClipPlane, 0, 0});
    ExpectNear(cam->ViewportPointToRay(Vector2{0.5f, 0.5f}).direction, {1, 0, 0});

    // A point straight ahead lands in the centre, at its distance.
    ExpectNear(cam->WorldToScreenPoint({6, 2, 3}), {400, 200, 5});
    // The top edge of the view is half the field of view up.
    float t = std::tan(30.0f * Mathf::DEG2RAD);
    // x = 11 is 10 ahead of the camera at x = 1, which gives the depth of 10. The top edge there
    // is 10 * tan(30°), about 5.77, above the camera's height, so viewport y is 1. This holds for
    // a vertical field of view of 60 degrees, which the test takes from the camera's defaults.
    ExpectNear(cam->WorldToViewportPoint({11, 2 + 10 * t, 3}), {0.5f, 1.0f, 10});

    // These lie off the axis at depths 3, 8 and 1, so a mistake in scaling by depth shows, which a
    // point in the centre would hide.
    for (Vector3 p : {Vector3{4, 3, 2}, Vector3{9, 0.5f, 5}, Vector3{2, 2.2f, 2.9f}}) {
        Vector3 s = cam->WorldToScreenPoint(p);
        // The way back needs the depth kept in s.z; x and y alone give a ray, not a point.
        ExpectNear(cam->ScreenToWorldPoint(s), p);
        Ray r = cam->ScreenPointToRay(Vector2{s.x, s.y});
        Vector3 toP = (p - r.origin).Normalized();
        ExpectNear(toP, r.direction);
    }
}

TEST_F(CameraTest, ATargetTextureSetsThePixelSize) {
    Camera* cam = Make("photo");
    cam->targetTexture = RenderTexture::Create(512, 256);
    EXPECT_EQ(cam->PixelWidth(), 512);
    EXPECT_EQ(cam->PixelHeight(), 256);
    cam->transform()->SetPosition({0, 0, 0});
    // An unrotated camera looks along +z, so a point 4 ahead falls on the middle of the texture,
    // (512 / 2, 256 / 2), and the screen's 800 by 400 plays no part.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 4}), {256, 128, 4});
}

TEST_F(CameraTest, MainIsTheFirstEnabledActiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Made before the tagged ones, so a lookup that ignored the tag would return this camera.
    Make("untagged");
    Camera* first = Make("first", "MainCamera");
    Camera* second = Make("second", "MainCamera");
    EXPECT_EQ(Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Enabled again before its object is switched off, so that the inactive object is the one
    // reason left to pass over the first camera.
    first->SetEnabled(true);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    world.DestroyImmediate(second->gameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
}

// Records which cameras a frame draws, in order.
class RecordingBackend final : public RenderBackend {
public:
    // Belongs to the test, which reads it after SetActive has taken ownership of the backend.
    std::vector<std::string>* drawn;
    explicit RecordingBackend(std::vector<std::string>* d) : drawn(d) {}
    const char* Name() const override { return "recording"; }
    void Render(Camera& c) override { drawn->push_back(c.gameObject()->name); }
    bool ExecuteDecal(const DecalRequest&) override { return true; }
};

// The cameras are made in the order 5, -1, disabled, 0, so drawing them as created would give a
// different list from the one expected.
TEST_F(CameraTest, EveryFrameDrawsTheEnabledCamerasByIncreasingDepth) {
    std::vector<std::string> drawn;
    RenderBackend::SetActive(std::make_unique<RecordingBackend>(&drawn));
    Camera* ui = Make("ui");
    ui->depth = 5;
    Make("main")->depth = -1;
    Camera* off = Make("off");
    off->SetEnabled(false);
    Make("mid")->depth = 0;

    world.Step(0.016f);
    EXPECT_EQ(drawn, (std::vector<std::string>{"main", "mid", "ui"}));

    drawn.clear();
    world.DestroyImmediate(ui->gameObject());
    world.Step(0.016f);
    EXPECT_EQ(drawn, (std::vector<std::string>{"main", "mid"}));
}

TEST_F(CameraTest, TheRenderPhaseIsHookedOnceAWorldForAsLongAsItHasCameras) {
    std::vector<std::string> drawn;
    RenderBackend::SetActive(std::make_unique<RecordingBackend>(&drawn));
    Camera* only = Make("only");
    world.Step(0.016f);
    EXPECT_EQ(drawn.size(), 1u);
    world.DestroyImmediate(only->gameObject());
    // The world's render phase is unhooked; a new camera hooks it again, once.
    Make("again");
    Make("more");
    drawn.clear();
    world.Step(0.016f);
    // A hook left over from the first camera, or one for each camera, would draw the names more
    // than once. The depths are equal, so the order of creation stands.
    EXPECT_EQ(drawn, (std::vector<std::string>{"again", "more"}));
}

} // namespace
