// A kit character drawn by the OpenGL renderer on the offscreen backend: its body covers the screen
// where a body is, a wound painted from a chest spot shows on the chest where the spot aims, and the
// skin bends with a walk once something draws it. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/SkinDeformer.h"
#include "engine/app/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalPainter.h"
#include "engine/render/Display.h"
#include "support/OffscreenDisplay.h"
#include "engine/render/Light.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/characters/CharacterAnimations.h"
#include "game/characters/CharacterBuilder.h"
#include "game/characters/ModelMaker.h"

using namespace engine;
using namespace CharacterKit;

namespace {

// Generated on the first call and then shared by every test in the process. The reference always
// names the same object, so the walk test can compare a character's current mesh with the one
// generated here.
const CharacterMeshes& Meshes() {
    static const CharacterMeshes m = GenerateCharacter({"Male0", false, 1.78f, 1.0f, 0});
    return m;
}

class CharacterRenderTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 240, HEIGHT = 360;
    const Color background{0, 0, 0, 1};

    // A skip returns from here with the world, the camera and the parts still empty. GoogleTest
    // then leaves out the test body but still calls TearDown, which has to cope with that state.
    void SetUp() override {
        std::string error;
        backend = test::OpenTestDisplay(WIDTH, HEIGHT, error);
        if (!backend) {
            GTEST_SKIP() << "no OpenGL ES 3 context for rendering (needs Mesa's EGL): " << error;
        }
        world = std::make_unique<World>();
        GameObject* go = world->CreateGameObject("Camera");
        go->transform()->SetPosition({0, 0.95f, 3.4f});
        go->transform()->SetRotation(Quaternion::Euler(0, 180, 0)); // looking at the character's front
        camera = go->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = background;
        // Half the angle at 3.4 units spans 3.4 * tan(20 degrees), about 1.24. A point at height
        // 1.95 is 1.0 above the camera's height, so it is still in view.
        camera->fieldOfView = 40;
        GameObject* light = world->CreateGameObject("Light");
        light->transform()->SetRotation(Quaternion::Euler(30, 180, 0));
        light->AddComponent<Light>();
        GameObject* model = world->CreateGameObject("Male0");
        parts = BuildCharacter(*model, Meshes(), CharacterMaterials::Create(nullptr, nullptr),
                               CharacterPalette::Default());
        parts.maker->Prepare(); // every hair style and outfit hidden: bare skin
    }
    void TearDown() override {
        // The parts point into the world, so they are cleared before it goes, and the display
        // closes last. After a skipped SetUp there is no backend, hence the check.
        parts = {};
        world.reset();
        if (backend) backend->Close();
    }

    // Fixed steps keep the result independent of the machine's speed: 15 frames are a quarter of a
    // second of animation.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0f / 60);
    }
    // Reads the frame drawn last, so Frames must run first. The screen point's y picks the row
    // without a flip, which relies on both counting rows from the same edge.
    Color PixelAt(Vector3 worldPoint) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        GlRenderBackend::Active()->ReadScreen(rgba, w, h);
        Vector3 s = camera->WorldToScreenPoint(worldPoint);
        int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        if (x < 0 || y < 0 || x >= w || y >= h) return Color::Clear();
        // Four bytes a pixel, row by row: on a 240 wide screen, x 120 and y 180 start at byte (180
        // * 240 + 120) * 4 = 173280.
        const uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    // Works because the clear colour is black. Channel bytes adding up to 7 give 0.027 and count
    // as background; 8 give 0.031 and do not.
    bool IsBackground(Color c) const { return c.r + c.g + c.b < 0.03f; }
    // Uses the joint's pose at the time of the call, so ask for the point after the frames whose
    // pixels it is compared with.
    Vector3 SpotSkin(const WoundSpotPlacement& s) const {
        // The marker looks at the skin from SPOT_DISTANCE away.
        Quaternion rotation = s.joint->Rotation() * s.localRotation;
        return s.joint->TransformPoint(s.localPosition) + rotation * Vector3::Forward() * SPOT_DISTANCE;
    }

    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    CharacterParts parts;
};

TEST_F(CharacterRenderTest, TheBodyCoversTheScreenWhereABodyIs) {
    Frames(2);
    const Transform& head = *parts.Joint(HumanJoint::Head);
    for (Vector3 p : {head.TransformPoint(Meshes().noseTips[0]), SpotSkin(parts.chestSpots[2]),
                      SpotSkin(parts.legsSpots[3]), parts.feet[0]->Position() + Vector3{0, 0.03f, 0.05f}})
        EXPECT_FALSE(IsBackground(PixelAt(p))) << p.ToString();
    for (Vector3 p : {Vector3{0.6f, 1.2f, 0}, Vector3{-0.6f, 0.5f, 0}, Vector3{0, 1.95f, 0}})
        EXPECT_TRUE(IsBackground(PixelAt(p))) << p.ToString();
}

TEST_F(CharacterRenderTest, AWoundPaintedFromAChestSpotShowsWhereItAims) {
    // Plain green lets the paint be told from skin by comparing channels.
    auto green = Texture2D::Create(16, 16);
    green->Fill(Color(0, 1, 0, 1));
    green->Apply();
    const WoundSpotPlacement& spot = parts.chestSpots[2];
    DecalOptions o;
    o.size = {0.1f, 0.1f};
    o.checkObstacles = false;
    o.farClip = spot.depth + 0.5f;
    DecalPainter::Paint(parts.chest->gameObject(), green, spot.joint->TransformPoint(spot.localPosition),
                        spot.joint->Rotation() * spot.localRotation, o);
    Frames(3);
    Color at = PixelAt(SpotSkin(spot));
    EXPECT_GT(at.g, 0.3f);
    // The ratio holds under dimmer light too, where absolute values fall, and skin, which is
    // redder than green, cannot meet it.
    EXPECT_GT(at.g, 2 * at.r);
    // Elsewhere on the chest the skin is still skin.
    Color away = PixelAt(SpotSkin(parts.chestSpots[0]));
    EXPECT_FALSE(IsBackground(away));
    EXPECT_GT(away.r, away.g);
}

TEST_F(CharacterRenderTest, WhileDrawnTheSkinBendsWithTheWalk) {
    parts.animator->SetEnabled(true);
    parts.animator->Play(CharacterAnimations::MALE_WALK);
    Frames(15);
    SkinDeformer* legs = parts.legs->GetComponent<SkinDeformer>();
    // The bent legs need a mesh of their own: bending the generated one would change it for every
    // other user of Meshes().
    EXPECT_TRUE(legs->OwnsMesh());
    EXPECT_NE(parts.legs->sharedMesh, Meshes().legs.mesh);
}

} // namespace
