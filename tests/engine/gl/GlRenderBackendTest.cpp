// The GL renderer's bookkeeping on the offscreen backend: it becomes the active backend while the
// platform is open, uploads only what changed, frees GPU copies with their owners, and stands in
// for unknown shaders.
#include "GlScene.h"

#include "engine/app/BackendRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::test;

namespace {

// Tests of the GL renderer's counters, pixels and decals, built on the GlTest fixture, to which
// this class adds nothing but a suite name. A test builds its scene in the fixture's World, then
// steps it with Frames so that the renderer does its work, and checks what follows. The counting
// tests take a baseline from gl and compare against it, while the drawing tests find a world
// point's pixel with Project and look it up in the picture from ReadScreen.
class GlRenderBackendTest : public GlTest {};

TEST_F(GlRenderBackendTest, IsTheActiveRendererWhileTheBackendIsOpen) {
    EXPECT_EQ(&RenderBackend::Active(), static_cast<RenderBackend*>(gl));
    EXPECT_STREQ(RenderBackend::Active().Name(), "gles3");
    EXPECT_EQ(Screen::Width(), WIDTH);
    EXPECT_EQ(Screen::Height(), HEIGHT);
    // The same tests run offscreen or in a real window, so the expected value follows the
    // environment switch.
    EXPECT_EQ(backend->HasWindow(), WindowRequested());
    // TearDown calls Close on this backend again, so the test also relies on a second Close doing
    // no harm.
    backend->Close();
    EXPECT_STREQ(RenderBackend::Active().Name(), "null") << "closing puts the null renderer back";
}

TEST_F(GlRenderBackendTest, ASteadyFrameUploadsNothingAndAChangeUploadsOnce) {
    MakeCamera();
    auto tex = Texture2D::Create(32, 32);
    tex->Fill(Color::Red());
    tex->Apply();
    MaterialPtr m = Colored("Lit", Color::White());
    m->SetMainTexture(tex);
    for (int i = 0; i < 5; ++i)
        MakeShape(PrimitiveType::Box, {static_cast<float>(i) - 2.0f, 0, 5}, m);
    // The first uploads must be over before the baseline is taken, or they would count as repeats.
    Frames(2);
    const uint64_t textures = gl->TextureUploads(), meshes = gl->MeshUploads();
    Frames(3);
    EXPECT_EQ(gl->TextureUploads(), textures) << "nothing changed, nothing uploaded";
    EXPECT_EQ(gl->MeshUploads(), meshes);

    tex->SetPixel(0, 0, Color::Blue());
    tex->Apply();
    tex->Apply(); // twice in one frame: still one upload
    Frames(1);
    EXPECT_EQ(gl->TextureUploads(), textures + 1);
    // One more frame without a change shows that the upload cleared the texture's pending state.
    Frames(1);
    EXPECT_EQ(gl->TextureUploads(), textures + 1);
}

TEST_F(GlRenderBackendTest, GpuCopiesGoWithTheTexturesAndMeshesThatOwnThem) {
    MakeCamera();
    auto tex = Texture2D::Create(8, 8);
    MaterialPtr m = Colored("Unlit", Color::White());
    m->SetMainTexture(tex);
    MeshRenderer* r = MakeShape(PrimitiveType::Sphere, {0, 0, 3}, m);
    Frames(1);
    const size_t textures = gl->ResidentTextures(), meshes = gl->ResidentMeshes();
    // The counts are unsigned: with no resident mesh, meshes - 1 below would wrap round to a huge
    // number.
    ASSERT_GE(meshes, 1u);

    // The material and the local pointer both own the texture, so both must let go before its copy
    // can be freed. No frame runs before the check: the count has to fall as soon as the last
    // owner is gone.
    m->SetMainTexture(nullptr);
    tex.reset();
    EXPECT_EQ(gl->ResidentTextures(), textures - 1);
    r->GetComponent<MeshFilter>()->mesh.reset();
    EXPECT_EQ(gl->ResidentMeshes(), meshes - 1);

    auto target = RenderTexture::Create(16, 16);
    Camera* c = world->CreateGameObject("Other")->AddComponent<Camera>();
    // Disabled, the camera draws just when Render is called, so the new target's copy appears at a
    // known moment and brings the count from textures - 1 back to textures.
    c->SetEnabled(false);
    c->targetTexture = target;
    c->Render();
    EXPECT_EQ(gl->ResidentTextures(), textures);
    // The local pointer and the camera still hold the target here, so its copy goes through
    // Release itself and not through destruction.
    target->Release();
    EXPECT_EQ(gl->ResidentTextures(), textures - 1) << "a released render texture frees its framebuffer";
}

TEST_F(GlRenderBackendTest, AnUnknownShaderDrawsAsLitWithOneWarning) {
    Camera* cam = MakeCamera();
    LogCapture log;
    MakeShape(PrimitiveType::Quad, {0, 0, 3}, Colored("NoSuchShader", Color::Green()), Vector3::One() * 2);
    // Several frames draw the same unknown shader, so a warning given per frame would be counted
    // three times.
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'NoSuchShader' not found"));
    Vector2Int mid = Project(*cam, {0, 0, 3});
    Color32 c = ReadScreen().At(mid.x, mid.y);
    EXPECT_GT(c.g, 200) << "drawn, as Lit would";
    EXPECT_LT(c.r, 60);
}

// Below full scale the world is drawn into a smaller target and scaled up with filtering, so a hard
// edge in the world turns soft, while the interface over it keeps the screen's resolution (a line
// one pixel wide stays one pixel wide); back at full scale the edge is hard again.
TEST_F(GlRenderBackendTest, TheWorldDrawsAtTheRenderScaleAndTheInterfaceAtFullResolution) {
    MakeCamera(Color::Black());
    // Red over the left half of the view: its right side is the middle column's left border.
    MakeShape(PrimitiveType::Box, {-5, 0, 5}, Colored("Unlit", Color::Red()), {10, 10, 0.1f});
    GameObject* canvasGo = world->CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    RectTransform::Of(*canvasGo)->StretchToParent();
    GameObject* lineGo = world->CreateGameObject("Line", canvasGo->transform());
    Image* line = lineGo->AddComponent<Image>();
    line->color = Color::White();
    RectTransform* rt = line->GetRectTransform();
    // With anchors and pivot all in the bottom left corner, the position below counts from that
    // corner and sizeDelta is the full size.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    // An odd column on the black half. At scale 0.5 the world target is 80 pixels wide and its
    // pixel 60 covers screen columns 120 and 121, so a line drawn at that scale would spill onto
    // column 120 and fail the check to its left.
    constexpr int LINE_X = 121;
    rt->anchoredPosition = {LINE_X, 0};
    rt->sizeDelta = {1, HEIGHT};

    struct Case {
        float scale;
        bool softEdge;
    };
    // Going back to 1 at the end shows that the smaller target is given up again, and leaves the
    // shared setting at full scale.
    for (const Case& c : {Case{1, false}, Case{0.5f, true}, Case{0.75f, true}, Case{1, false}}) {
        SCOPED_TRACE("render scale " + std::to_string(c.scale));
        RenderSettings::Current().renderScale = c.scale;
        Frames(1);
        const Picture p = ReadScreen();
        const int y = HEIGHT / 2;
        EXPECT_GT(p.At(WIDTH / 4, y).r, 240) << "red on the left";
        EXPECT_LT(p.At(WIDTH * 3 / 4, y).r, 15) << "black on the right";
        int between = 0;
        // Looks at columns 76 to 83, around the edge at 80. A hard edge jumps from 255 to 0 and
        // counts nothing, while a filtered one leaves blends such as 191 that fall between the
        // limits.
        for (int x = WIDTH / 2 - 4; x < WIDTH / 2 + 4; ++x)
            if (p.At(x, y).r > 30 && p.At(x, y).r < 225) ++between;
        EXPECT_EQ(between > 0, c.softEdge) << between << " pixels between red and black at the edge";
        EXPECT_GT(p.At(LINE_X, y).g, 240) << "the interface's line";
        EXPECT_LT(p.At(LINE_X - 1, y).g, 15) << "left of the line";
        EXPECT_LT(p.At(LINE_X + 1, y).g, 15) << "right of the line";
    }
}

TEST_F(GlRenderBackendTest, TheOffscreenBackendIsRegisteredByName) {
    EXPECT_TRUE(BackendRegistry::Has("sdl"));
    EXPECT_TRUE(BackendRegistry::Has("offscreen"));
    std::string error;
    std::unique_ptr<Backend> b = BackendRegistry::Create("offscreen", error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_STREQ(b->Name(), "offscreen");
}

TEST_F(GlRenderBackendTest, DecalsAreCarriedOutAFewPerFrame) {
    MakeCamera();
    MeshRenderer* wall =
        MakeShape(PrimitiveType::Quad, {0, 0, 3}, Colored("Unlit", Color::White()), Vector3::One() * 2);
    auto red = Texture2D::Create(4, 4);
    red->Fill(Color::Red());
    DecalOptions o;
    o.checkObstacles = false;
    // The decal starts at z 2 and the wall stands at z 3, so a reach of 2 takes in the wall.
    o.farClip = 2;
    std::vector<DecalId> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(
            DecalPainter::Paint(wall->gameObject(), red, Vector3(0, 0, 2), Quaternion::Identity(), o));
    Frames(1);
    // Compared as a total and not as a difference, so the count has to start at zero in this test.
    EXPECT_EQ(DecalPainter::CompletedCount(), static_cast<uint64_t>(GlRenderOptions{}.decalsPerFrame));
    EXPECT_EQ(DecalPainter::State(ids.front()), DecalState::Done);
    EXPECT_EQ(DecalPainter::State(ids.back()), DecalState::Pending);
    // Four frames in all must finish ten decals while the first must not, which holds for a limit
    // of 3 to 9 per frame: at 3 they go as 3, 3, 3 and 1.
    Frames(3);
    EXPECT_EQ(DecalPainter::State(ids.back()), DecalState::Done);
    EXPECT_EQ(gl->DecalsPainted(), 10u);
}

TEST_F(GlRenderBackendTest, TheNullBackendPaintsADecalIntoTheSamePixels) {
    // Two walls alike, one painted by the GL backend and one by the null backend, from one spot.
    auto base = Texture2D::Create(256, 256);
    base->Fill(Color(0.5f, 0.6f, 0.7f, 1));
    // Each wall gets its own material over the same base texture, so the two differ in nothing but
    // the backend that paints them.
    auto wallOf = [&] {
        MaterialPtr m = Colored("Unlit", Color::White());
        m->SetMainTexture(base);
        return MakeShape(PrimitiveType::Quad, {0, 0, 3}, m, Vector3::One() * 2);
    };
    MeshRenderer* byGl = wallOf();
    MeshRenderer* byNull = wallOf();
    auto mark = Texture2D::Create(8, 8);
    // Red grows along x and green along y, so a flipped or swapped axis would show. Alpha is 0.5
    // where x + y divides by 3, which brings blending into the comparison too.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            mark->SetPixel(x, y, Color(x / 7.0f, y / 7.0f, 0.2f, (x + y) % 3 ? 1.0f : 0.5f));
    mark->Apply();
    DecalRequest r;
    r.texture = mark;
    r.position = {0.2f, -0.1f, 2};
    r.rotation = Quaternion::Euler(0, 0, 20);
    r.options.checkObstacles = false;
    r.options.size = {0.8f, 0.6f};
    r.options.farClip = 2;
    r.target = byGl->gameObject();
    // Called directly, the decal skips the queue and needs no frame. The same request then goes to
    // the other backend with just its target changed.
    ASSERT_TRUE(gl->ExecuteDecal(r));
    NullRenderBackend null;
    r.target = byNull->gameObject();
    ASSERT_TRUE(null.ExecuteDecal(r));
    ASSERT_TRUE(byGl->decalLayer && byNull->decalLayer);
    EXPECT_EQ(byGl->decalLayer->Data(), byNull->decalLayer->Data());
    // Without this, two layers that were both left unpainted would pass as equal.
    EXPECT_NE(byNull->decalLayer->Data(), base->Data()) << "the mark is in the layer";
}

TEST_F(GlRenderBackendTest, ASkinnedRendererDrawsItsOwnMeshOrElseItsObjectsMeshFilter) {
    Camera* cam = MakeCamera();
    GameObject* own = world->CreateGameObject("Own");
    own->transform()->SetPosition({-0.8f, 0, 3});
    own->AddComponent<SkinnedMeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Quad),
                                           Colored("Unlit", Color::Red()));
    GameObject* filtered = world->CreateGameObject("Filtered");
    filtered->transform()->SetPosition({0.8f, 0, 3});
    // The mesh sits in the MeshFilter alone: the skinned renderer added next is given none, so a
    // green pixel proves the fallback.
    filtered->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Quad));
    filtered->AddComponent<SkinnedMeshRenderer>()->SetSharedMaterial(Colored("Unlit", Color::Green()));
    Frames(1);
    Picture p = ReadScreen();
    Vector2Int l = Project(*cam, {-0.8f, 0, 3}), r = Project(*cam, {0.8f, 0, 3});
    EXPECT_EQ(p.At(l.x, l.y), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(p.At(r.x, r.y), (Color32{0, 255, 0, 255}));
}

} // namespace
