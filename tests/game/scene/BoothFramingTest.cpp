// The booth framed on every screen shape, from a phone held upright (9:21) to a wide monitor (21:9):
// looking ahead from where the player stands, both verdict buttons, the tools on the table, the X-ray
// held in the hand and the client at the checkpoint all lie inside the view; and the advertisement's
// countdown and the rating window, when they come, keep off the aim point and the verdict buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameContent.h"
#include "game/checkpoint/QueueManager.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"
#include "game/monetization/InterstitialTimer.h"
#include "game/monetization/RateUsWindow.h"
#include "game/scene/GameScene.h"

using namespace engine;

namespace {

struct Shape {
    const char* name;
    int width, height;
    bool phone;
};

void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

class BoothFramingTest : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override {
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        content = LoadGameContent(DefaultContentFolder());
    }
    void TearDown() override {
        PlayerPrefs::Close();
        Application::SetMobilePlatform(false);
    }

    // Every corner of `bounds` is inside the camera's view, in front of it.
    void ExpectInView(const Camera& camera, const Bounds& bounds, const std::string& what) {
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{(i & 1) ? bounds.Max().x : bounds.Min().x,
                                 (i & 2) ? bounds.Max().y : bounds.Min().y,
                                 (i & 4) ? bounds.Max().z : bounds.Min().z};
            const Vector3 v = camera.WorldToViewportPoint(corner);
            EXPECT_TRUE(v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1)
                << what << " corner " << corner.ToString() << " at viewport " << v.ToString();
        }
    }
    static Bounds MeshBounds(Component& c) {
        std::vector<MeshRenderer*> parts;
        c.gameObject()->GetComponentsInChildren<MeshRenderer>(parts);
        Bounds b = parts.at(0)->GetBounds();
        for (MeshRenderer* r : parts)
            if (r->Enabled() && r->gameObject()->ActiveInHierarchy()) b.Encapsulate(r->GetBounds());
        return b;
    }

    // The part of the screen (pixels) that `bounds` covers, as seen by the camera.
    static Rect OnScreen(const Camera& camera, const Bounds& bounds) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner{(i & 1) ? bounds.Max().x : bounds.Min().x,
                                 (i & 2) ? bounds.Max().y : bounds.Min().y,
                                 (i & 4) ? bounds.Max().z : bounds.Min().z};
            const Vector3 p = camera.WorldToScreenPoint(corner);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static bool Overlap(Rect a, Rect b) {
        return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
    }

    World world;
    GameContent content;
    SceneParts parts;

    void Build(const Shape& s) {
        Application::SetMobilePlatform(s.phone);
        Screen::SetMetrics(
            s.width, s.height, Rect(),
            s.width < s.height ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft, 400);
        PlayerPrefs::SetInt("Day", 6); // every tool on the table
        PlayerPrefs::SetInt("Upgrade_ThermometerUnlock", 1);
        PlayerPrefs::SetInt("Upgrade_LungsScannerUnlock", 1);
        parts = BuildGameScene(world, content);
        for (int i = 0; i < 3; ++i)
            world.Step(1.0f / 60);
    }
};

TEST_P(BoothFramingTest, ButtonsToolsHeldToolAndClientAreInView) {
    const Shape& s = GetParam();
    Application::SetMobilePlatform(s.phone);
    Screen::SetMetrics(s.width, s.height, Rect(),
                       s.width < s.height ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft,
                       400);
    PlayerPrefs::SetInt("Day", 6); // every tool on the table
    PlayerPrefs::SetInt("Upgrade_ThermometerUnlock", 1);
    PlayerPrefs::SetInt("Upgrade_LungsScannerUnlock", 1);
    SceneParts parts = BuildGameScene(world, content);
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60);
    Camera& camera = *parts.mainCamera.Get();

    ExpectInView(camera, MeshBounds(*parts.killButton.Get()), "kill button");
    ExpectInView(camera, MeshBounds(*parts.passButton.Get()), "pass button");
    ExpectInView(camera, MeshBounds(*parts.termometer.Get()), "thermometer on the table");
    ExpectInView(camera, MeshBounds(*parts.lungsScanner.Get()), "lungs scanner on the table");
    // A client standing at the checkpoint, from the chest to the top of the head.
    const Vector3 spot = parts.queue->checkPoint->Position();
    ExpectInView(camera, Bounds(spot + Vector3{0, 1.3f, 0}, {0.5f, 0.7f, 0.3f}), "client at the checkpoint");

    // The held X-ray, as a hand holds it, may dip under the bottom edge with its near end: its middle
    // and its lens show.
    Xray& xray = *parts.xray.Get();
    xray.Pickup();
    world.Step(1.0f / 60);
    const Bounds body = xray.GetComponentInChildren<MeshRenderer>()->GetBounds();
    ExpectInView(camera, Bounds(body.center, {}), "held X-ray's middle");
    std::vector<MeshRenderer*> meshes;
    xray.gameObject()->GetComponentsInChildren<MeshRenderer>(meshes);
    int lenses = 0;
    for (MeshRenderer* r : meshes)
        if (r->gameObject()->name == "Lens" && ++lenses)
            ExpectInView(camera, r->GetBounds(), "held X-ray's lens");
    EXPECT_EQ(lenses, 1);
}

TEST_P(BoothFramingTest, TheAdCountdownAndTheRatingWindowKeepOffTheAimAndTheVerdictButtons) {
    const Shape& s = GetParam();
    Build(s);
    const Camera& camera = *parts.mainCamera.Get();
    GameObject* countdown = world.FindFirstObjectOfType<InterstitialTimer>()->content.Get();
    GameObject* rating = world.FindFirstObjectOfType<RateUsWindow>(true)->content.Get();
    countdown->SetActive(true);
    rating->SetActive(true);
    world.Step(1.0f / 60);

    // The aim point, with the room the aim mark's ring takes (about 5 mm at 400 dpi).
    const Vector2 centre{s.width * 0.5f, s.height * 0.5f};
    const Rect aim{centre.x - 40, centre.y - 40, 80, 80};
    const Rect buttons[] = {OnScreen(camera, MeshBounds(*parts.killButton.Get())),
                            OnScreen(camera, MeshBounds(*parts.passButton.Get()))};
    for (GameObject* panel : {countdown, rating}) {
        SCOPED_TRACE(panel->transform()->Parent()->gameObject()->name);
        const Rect r = RectTransform::Of(*panel)->GetScreenRect();
        EXPECT_GT(r.width, 100);
        EXPECT_FALSE(Overlap(r, aim)) << r.ToString() << " over the aim at " << aim.ToString();
        for (const Rect& b : buttons)
            EXPECT_FALSE(Overlap(r, b)) << r.ToString() << " over a verdict button at " << b.ToString();
        EXPECT_GE(r.x, 0);
        EXPECT_LE(r.XMax(), static_cast<float>(s.width));
        EXPECT_LE(r.YMax(), static_cast<float>(s.height));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BoothFramingTest,
                         ::testing::Values(Shape{"Landscape1280x720", 1280, 720, false},
                                           Shape{"Portrait720x1600", 720, 1600, true},
                                           Shape{"Landscape2400x1080", 2400, 1080, true},
                                           Shape{"Portrait9x21", 1080, 2520, true},
                                           Shape{"Landscape21x9", 2520, 1080, false},
                                           Shape{"Square", 1000, 1000, true}),
                         [](const auto& shape) { return std::string(shape.param.name); });

} // namespace
